// Page requests and text input: asked of Java, answered from Java threads, delivered per frame.
#include "BaseClassAndroid.h"
#include "HTMLHelper.h"
#include "InputHelper.h"
#include "JavaTestSupport.h"
#include "ui/VexaScene.h"

using namespace javatest;

namespace {

// One callback as it was received. The equality operator lets whole lists be compared, which
// checks number, order and outcome together.
struct Delivery {
    bool succeeded;
    int id;
    bool operator==(const Delivery& o) const { return succeeded == o.succeeded && id == o.id; }
};

class PageRequestTest : public BridgeTest {
protected:
    int request(const std::string& url) {
        // The callback writes into the fixture, so requests must not be answered after the test
        // object is gone.
        return HTMLHelper::getInstance()->getHtmlPage(url, [this](bool ok, int id) { delivered.push_back({ok, id}); });
    }
    // Answers a request the way Java would. The flag picks a Java thread, where the page waits for
    // a frame, or the calling thread, where it is stored at once.
    void pageFromJava(const std::string& text, int id, bool onJavaThread) {
        JString page(text);
        callVoid("com/vexaworks/test/Callers", "htmlPageReceived", "(Ljava/lang/String;IZ)V", page.get(),
                 static_cast<jint>(id), static_cast<jboolean>(onJavaThread));
    }
    // Reports a failure from a Java thread, so a frame has to run before the callback is seen.
    void failureFromJava(int id) {
        callVoid("com/vexaworks/test/Callers", "failedToGetHtmlPage", "(IZ)V", static_cast<jint>(id), JNI_TRUE);
    }
    std::vector<Delivery> delivered;
};

TEST_F(PageRequestTest, IdsCountUpFromOneAndTheJavaSideIsAsked) {
    NEED_VM();
    // A fresh helper starts counting again.
    HTMLHelper* old = HTMLHelper::getInstance();
    // Taking the helper off the scene and releasing it ends the shared instance, so the next
    // getInstance() builds a new one whose ids start at 1.
    old->removeFromParent();
    old->release();
    ASSERT_FALSE(HTMLHelper::hasInstance());
    EXPECT_EQ(request("file:///a.html"), 1);
    EXPECT_EQ(request("file:///b.html"), 2);
    // Recorded lines have the form method|address|id, so this also shows that Java gets the same
    // id the caller was given.
    EXPECT_EQ(takeRecorded(),
              (std::vector<std::string>{"getHtmlPage|file:///a.html|1", "getHtmlPage|file:///b.html|2"}));
    // The helper built by the first request has put itself under the running scene.
    EXPECT_EQ(HTMLHelper::getInstance()->getParent(), VexaScene::getInstance());
}

TEST_F(PageRequestTest, APageFromAJavaThreadArrivesWithTheNextFrame) {
    NEED_VM();
    HTMLHelper* pages = HTMLHelper::getInstance();
    const int id = request("file:///page.html");
    pageFromJava("<p>Crème</p>", id, true);
    // Posted, not yet taken: the Java thread never touches the helper.
    EXPECT_EQ(pages->getContent(id), "");
    frames(1);
    EXPECT_EQ(delivered, (std::vector<Delivery>{{true, id}}));
    EXPECT_EQ(pages->getContent(id), "<p>Crème</p>");
    // Two more frames would expose a callback that is repeated while the page is still stored.
    frames(2);
    EXPECT_EQ(delivered.size(), 1u);                   // once only
    EXPECT_EQ(pages->getContent(id), "<p>Crème</p>");  // readable until deleted
    // Content is kept until the owner of the request gives it up; afterwards the id reads as empty
    // text.
    pages->deleteRequest(id);
    EXPECT_EQ(pages->getContent(id), "");
}

TEST_F(PageRequestTest, APageOnTheMainThreadIsStoredAtOnceAndCalledBackNextFrame) {
    NEED_VM();
    HTMLHelper* pages = HTMLHelper::getInstance();
    const int id = request("file:///page.html");
    pageFromJava("at once", id, false);
    EXPECT_EQ(pages->getContent(id), "at once");
    // Storing and calling back are separate steps. Even on the main thread the callback waits for
    // a frame, so it never runs inside the native call.
    EXPECT_TRUE(delivered.empty());
    frames(1);
    EXPECT_EQ(delivered, (std::vector<Delivery>{{true, id}}));
}

TEST_F(PageRequestTest, AFailureIsCalledBackOnceWithNoContent) {
    NEED_VM();
    const int id = request("file:///missing.html");
    failureFromJava(id);
    // The second frame is there to catch a repeated failure callback.
    frames(2);
    EXPECT_EQ(delivered, (std::vector<Delivery>{{false, id}}));
    EXPECT_EQ(HTMLHelper::getInstance()->getContent(id), "");
}

TEST_F(PageRequestTest, APageForADeletedRequestIsLoggedAndIgnored) {
    NEED_VM();
    HTMLHelper* pages = HTMLHelper::getInstance();
    const int id = request("file:///page.html");
    // The request is gone before its page arrives, as when a screen closes while loading.
    pages->deleteRequest(id);
    pageFromJava("late page", id, true);
    frames(2);
    EXPECT_TRUE(delivered.empty());
    // The late page must not create the request anew; it leaves a log line and nothing else.
    EXPECT_FALSE(pages->hasRequest(id));
    EXPECT_TRUE(logged("HTMLHelper - response received without id!!! Data: late page"));
}

TEST_F(PageRequestTest, AStoppedRequestIsNeverCalledBackNorRefilled) {
    NEED_VM();
    HTMLHelper* pages = HTMLHelper::getInstance();
    const int stopped = request("file:///a.html");
    const int kept = request("file:///b.html");
    // Stopping one request leaves its neighbour alone: both get a page below, and just the kept
    // one is called back.
    pages->stopLoadingData(stopped);
    pageFromJava("a", stopped, true);
    pageFromJava("b", kept, true);
    frames(1);
    EXPECT_EQ(delivered, (std::vector<Delivery>{{true, kept}}));
    EXPECT_EQ(pages->getContent(stopped), "");

    // Logs a line at its start and one at its end. It also drops the kept request, though that one
    // was already delivered.
    pages->stopLoadingAllData();
    EXPECT_TRUE(logged("HTMLHelper::stopLoadingAllData 1"));
    EXPECT_TRUE(logged("HTMLHelper::stopLoadingAllData 2"));
    EXPECT_FALSE(pages->hasRequest(kept));
}

TEST_F(PageRequestTest, ACallbackMayStartTheNextRequest) {
    NEED_VM();
    HTMLHelper* pages = HTMLHelper::getInstance();
    int second = 0;
    // The first request has its own callback, which adds a request while the helper is in the
    // middle of calling back. Handling of the request list has to survive that.
    const int first = pages->getHtmlPage("file:///1.html", [&](bool, int) { second = request("file:///2.html"); });
    failureFromJava(first);
    frames(1);
    ASSERT_NE(second, 0);
    failureFromJava(second);
    frames(1);
    // The first failure went to the other callback, so just the second shows up here.
    EXPECT_EQ(delivered, (std::vector<Delivery>{{false, second}}));
}

TEST_F(PageRequestTest, WhilePausedNoPageIsAskedFor) {
    NEED_VM();
    HTMLHelper::getInstance();
    HTMLHelper::staticPause();
    // A request made during the pause still uses up an id, although Java is not asked.
    const int id = request("file:///page.html");
    EXPECT_TRUE(takeRecorded().empty());
    HTMLHelper::staticResume();
    request("file:///again.html");
    // The next id is one higher, and the request from the pause is not sent along after resuming.
    EXPECT_EQ(takeRecorded(), std::vector<std::string>{"getHtmlPage|file:///again.html|" + std::to_string(id + 1)});
}

TEST_F(PageRequestTest, TextIsEncodedAndDecodedByJava) {
    NEED_VM();
    HTMLHelper::getInstance();
    EXPECT_EQ(HTMLHelper::getInstance()->htmlEncode("a b"), "enc(a b)");
    EXPECT_EQ(HTMLHelper::getInstance()->htmlDecode("a+b"), "dec(a+b)");
    HTMLHelper::staticPause();
    EXPECT_EQ(HTMLHelper::getInstance()->htmlEncode("a b"), "a b");  // unchanged when Java cannot
    HTMLHelper::staticResume();
}

class TextInputTest : public BridgeTest {
protected:
    // Asks with a title, a preset text, a flag and a length limit of 12. The recorded call has the
    // flag last: "Your name|Driver|12|false".
    void ask() {
        InputHelper::getInstance()->askForInput("Your name", "Driver", false, 12,
                                                [this](bool ok) { answers.push_back(ok); });
    }
    // Sends the dialog's result from a Java thread. False for finished means cancelled.
    void answerFromJava(bool finished, const std::string& text) {
        JString t(text);
        callVoid("com/vexaworks/test/Callers", "inputChanged", "(ZLjava/lang/String;Z)V",
                 static_cast<jboolean>(finished), t.get(), JNI_TRUE);
    }
    std::vector<bool> answers;
};

TEST_F(TextInputTest, TheDialogIsOpenedAndItsAnswerArrivesWithTheNextFrame) {
    NEED_VM();
    InputHelper* input = InputHelper::getInstance();
    ask();
    EXPECT_EQ(takeRecorded(), std::vector<std::string>{"askForUserInput|Your name|Driver|12|false"});
    EXPECT_TRUE(input->isWaiting());
    // A frame without an answer must neither call back nor end the waiting.
    frames(1);
    EXPECT_TRUE(answers.empty());
    answerFromJava(true, "Zoë");
    frames(1);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(input->getContent(), "Zoë");
    EXPECT_FALSE(input->isWaiting());
    // The answer is used up by its callback, so a further frame adds none.
    frames(1);
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(TextInputTest, ACancelledDialogAnswersFalseAndANewQuestionClearsTheOldText) {
    NEED_VM();
    InputHelper* input = InputHelper::getInstance();
    ask();
    answerFromJava(false, "");
    frames(1);
    EXPECT_EQ(answers, std::vector<bool>{false});
    answerFromJava(true, "stray");  // nobody is asking: kept, no callback
    frames(1);
    EXPECT_EQ(answers.size(), 1u);
    // Asking clears "stray" at once, before any frame runs.
    ask();
    EXPECT_EQ(input->getContent(), "");
    frames(1);
    // The stray answer is not taken as the answer to the new question, which stays open.
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(TextInputTest, WithoutTheJavaMethodItIsReportedAndNoAnswerComes) {
    NEED_VM();
    // This class has no askForUserInput, so the lookup fails. The fixture restores the class path
    // afterwards for the other tests.
    BaseClassAndroid::setCommonClassPath("com/vexaworks/test/EmptyCommon");
    ask();
    EXPECT_EQ(reportMessages(), std::vector<std::string>{"Could not find askForUserInput method from java."});
    // The question fails quietly for its caller: the callback is not run, not even with false.
    frames(2);
    EXPECT_TRUE(answers.empty());
}

TEST_F(TextInputTest, TheHostQueuesAnswersForTheDesktopDialog) {
    NEED_VM();
    vmHost().queueTextInputAnswer(true, "Zoë");
    // The answer goes to Java's provideInput first, with its accents intact, rather than directly
    // to the input helper.
    EXPECT_EQ(takeRecorded(), std::vector<std::string>{"provideInput|true|Zoë"});
}

}  // namespace
