#pragma once
// Pages fetched by the Java side. A request gets an id and a callback; the page (or the failure)
// arrives later, and the next frame's update calls the callback once. The content stays readable
// until the request is deleted.
//
// The helper is a node of the one scene, updated every frame, and bound to the common Java class.
// Its binding is released in pause() and restored in resume(); the static calls do nothing while
// no instance exists.
#include <functional>
#include <map>
#include <string>

#include "BaseClassAndroid.h"
#include "Node.h"

class HTMLHelper : public engine::Node, public BaseClassAndroid {
public:
    using Callback = std::function<void(bool succeeded, int id)>;

    // Creates the singleton on first use; every call makes sure it is part of the current scene.
    static HTMLHelper* getInstance();
    static bool hasInstance();
    // The singleton's pause()/resume() when it exists.
    static void staticPause();
    static void staticResume();

    ~HTMLHelper() override;
    void pause() override { BaseClassAndroid::pause(); }
    void resume() override { BaseClassAndroid::resume(); }

    // Asks the Java side for the page and returns the request's id (1 for the first request).
    int getHtmlPage(const std::string& url, Callback callback);
    // Results from the Java side, on the main thread.
    void htmlPageReceived(const std::string& text, int id);
    void failedToGetHtmlPage(int id);

    bool hasRequest(int id) const { return mRequests.count(id) != 0; }
    // The page of a request; empty for an id that is not pending.
    std::string getContent(int id) const;
    void deleteRequest(int id);
    // No callback for the request any more, and its content is dropped.
    void stopLoadingData(int id);
    void stopLoadingAllData();

    // Text encoded for, and decoded from, a link by the Java side; unchanged when it cannot.
    std::string htmlEncode(const std::string& text);
    std::string htmlDecode(const std::string& text);

    void update(float dt) override;

protected:
    // The instance constructed becomes the singleton, so a stand-in can take its place.
    HTMLHelper();

private:
    struct Request {
        int id = 0;
        std::string url;
        std::string content;
        Callback callback;
        bool active = true;
        bool succeeded = false;
        bool failed = false;
    };

    void attachToScene();
    std::string callTextMethod(const char* name, const std::string& text);

    static HTMLHelper* mInstance;
    int mRequestCounter = 0;
    std::map<int, Request> mRequests;
};
