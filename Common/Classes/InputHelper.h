#pragma once
// Text typed into the platform's input dialog. askForInput opens the dialog through the common
// Java class; the text arrives later, and the next frame's update calls the callback with whether
// the player finished with OK. The singleton is a node of the one scene and is never released.
#include <functional>
#include <string>

#include "Node.h"

class InputHelper : public engine::Node {
public:
    using Callback = std::function<void(bool finishedOk)>;

    // Creates the singleton on first use; every call makes sure it is part of the current scene.
    static InputHelper* getInstance();
    static bool hasInstance();

    ~InputHelper() override;

    // Clears the last answer and opens the dialog; a missing Java method is reported and skipped.
    void askForInput(const std::string& title, const std::string& defaultText, bool flag, int number,
                     Callback callback);
    // The answer from the Java side, on the main thread.
    void inputChanged(bool finished, const std::string& text);
    // The text received; empty until an answer arrives.
    const std::string& getContent() const { return receivedText; }
    const std::string& getTitle() const { return title; }
    const std::string& getDefaultText() const { return defaultText; }
    bool isWaiting() const { return waiting; }

    void update(float dt) override;

protected:
    InputHelper();

private:
    void attachToScene();

    static InputHelper* mInstance;
    std::string title;
    std::string defaultText;
    std::string receivedText;
    bool finishedOk = false;
    bool waiting = false;
    bool received = false;
    Callback callback;
};
