// The Java binding and the one-shot calls on the common Java class, on a real JVM.
#include "BaseClassAndroid.h"
#include "GoogleAnalyticsInterface.h"
#include "HTMLHelper.h"
#include "InputHelper.h"
#include "JavaTestSupport.h"
#include "URLHelper.h"

using namespace javatest;

namespace {

// No additions of its own; it gives the binding's tests their group name.
class BindingTest : public BridgeTest {};

// Follows one binding through its life: unbound, bound, asked to bind again, paused, resumed.
// isPausedByStaticPause is true whenever no class is bound, which includes a binding that was
// never given one.
TEST_F(BindingTest, BindsFindsMethodsAndReleasesTheClassOnPause) {
    NEED_VM();
    BaseClassAndroid binding;
    EXPECT_TRUE(binding.isPausedByStaticPause());
    binding.initAndroidClass("com/vexaworks/test/Recorder");
    EXPECT_FALSE(binding.isPausedByStaticPause());
    EXPECT_NE(binding.getJNIEnv(), nullptr);
    EXPECT_TRUE(logged("BaseClassAndroid::initRopeClass INITING: com/vexaworks/test/Recorder"));
    EXPECT_TRUE(logged("BaseClassAndroid::initRopeClass INIT OK: com/vexaworks/test/Recorder"));
    // "()J" is JNI's way of writing a method without arguments that returns a long.
    EXPECT_NE(binding.GetStaticMethodIDBase("count", "()J"), nullptr);

    // Already bound: without force nothing happens.
    jclass bound = binding.getRopeClass();
    // Empties the log, so the check below sees what this second initRopeClass wrote and not the
    // first binding's lines.
    clearCaptured();
    binding.initRopeClass(false);
    EXPECT_EQ(binding.getRopeClass(), bound);
    EXPECT_FALSE(logged("BaseClassAndroid::initRopeClass INITING: com/vexaworks/test/Recorder"));

    // The pause drops the class and the JNIEnv but keeps the class path, the one thing resume
    // needs to bind again.
    binding.pause();
    EXPECT_TRUE(binding.isPausedByStaticPause());
    EXPECT_EQ(binding.getJNIEnv(), nullptr);
    EXPECT_EQ(binding.getClassPath(), "com/vexaworks/test/Recorder");
    clearCaptured();
    // A lookup while paused answers null and writes a log line; it does not bind by itself.
    EXPECT_EQ(binding.GetStaticMethodIDBase("count", "()J"), nullptr);
    EXPECT_TRUE(
        logged("BaseClassAndroid::GetStaticMethodID  FAIL! mRopeClass == NULL || mJNIEnv == NULL, name: count"));

    binding.resume();
    EXPECT_FALSE(binding.isPausedByStaticPause());
    EXPECT_NE(binding.GetStaticMethodIDBase("count", "()J"), nullptr);
}

// With no path to bind to, resume must not even try: the log shows no attempt.
TEST_F(BindingTest, ResumeWithoutAClassPathStaysUnbound) {
    NEED_VM();
    BaseClassAndroid binding;
    binding.resume();
    EXPECT_TRUE(binding.isPausedByStaticPause());
    EXPECT_FALSE(logged("BaseClassAndroid::initRopeClass INITING: "));
}

// The two failures leave different states. A missing class leaves the binding unbound, so later
// lookups fail at once. A class without the method stays bound, and just that lookup gives null.
TEST_F(BindingTest, AMissingClassOrMethodIsLoggedAndGivesNoMethod) {
    NEED_VM();
    BaseClassAndroid missingClass;
    missingClass.initAndroidClass("com/vexaworks/nothing/Here");
    EXPECT_TRUE(missingClass.isPausedByStaticPause());
    EXPECT_TRUE(logged("BaseClassAndroid::initRopeClass class not found, not bound: com/vexaworks/nothing/Here"));
    EXPECT_EQ(missingClass.GetStaticMethodIDBase("openURL", "(Ljava/lang/String;)V"), nullptr);

    BaseClassAndroid noMethods;
    noMethods.initAndroidClass("com/vexaworks/test/EmptyCommon");
    ASSERT_FALSE(noMethods.isPausedByStaticPause());
    clearCaptured();
    EXPECT_EQ(noMethods.GetStaticMethodIDBase("openURL", "(Ljava/lang/String;)V"), nullptr);
    EXPECT_TRUE(logged("BaseClassAndroid::GetStaticMethodID: openURL"));
    EXPECT_TRUE(logged("BaseClassAndroid::GetStaticMethodID METHOD ID WAS NULL!"));
    // A wrong signature is a missing method too.
    EXPECT_EQ(noMethods.GetStaticMethodIDBase("toString", "()Ljava/lang/String;"), nullptr);
    // The binding itself only logs. The reports come from the one-shot calls, which know what the
    // missing method was for.
    EXPECT_TRUE(reportMessages().empty());
}

TEST_F(BindingTest, WithoutAVmNothingBinds) {
    // Taken away before the binding is made, so it never has a VM to ask. This test has no NEED_VM
    // for the same reason.
    JniHelper::setJavaVM(nullptr);
    BaseClassAndroid binding;
    binding.initAndroidClass("com/vexaworks/common/Common");
    EXPECT_TRUE(binding.isPausedByStaticPause());
    EXPECT_TRUE(logged("BaseClassAndroid::initRopeClass no Java VM, not bound: com/vexaworks/common/Common"));
    EXPECT_EQ(binding.GetStaticMethodIDBase("openURL", "(Ljava/lang/String;)V"), nullptr);
}

// Each one-shot call with texts that need every kind of character, and numbers at the edges.
struct OneShot {
    // Shown in failure traces; it is not the name of the Java method, as "setTargetFPS low" shows.
    const char* name;
    std::function<void()> call;
    std::string recorded;  // what the stand-in saw
    // The report expected, word for word, when the Java method cannot be found.
    const char* missingReport;
};

const std::string kAccents = "Crème brûlée";
const std::string kEmoji = "go \xF0\x9F\x98\x80 now";  // beyond the BMP
// Holds the | that also separates the fields of a record. Nothing is escaped, so the expected text
// simply contains one more of them.
const std::string kSymbols = "a|b & \"c\" <d>";

// The recorded text follows the Java method's arguments, not the C++ call's: askForInput takes the
// flag before the number, but the record has 2147483647 before true. An empty last argument leaves
// a trailing |, as in setProperty. Both screen calls share one report. The lowest int is written
// as -2147483647 - 1 because 2147483648 by itself does not fit an int.
std::vector<OneShot> oneShots() {
    return {
        {"launchEmail", [] { BaseClassAndroid::launchEmailBothPlatforms("team@example.org", kAccents); },
         "launchEmail|team@example.org|" + kAccents, "Could not find launchEmail method from java."},
        {"launchEmailContent",
         [] { BaseClassAndroid::launchEmailBothPlatformsContent("team@example.org", kEmoji, "line 1\nline 2"); },
         "launchEmailContent|team@example.org|" + kEmoji + "|line 1\nline 2",
         "Could not find launchEmailContent method from java."},
        {"setProperty", [] { BaseClassAndroid::setPropertyToPlatform("key " + kSymbols, ""); },
         "setProperty|key " + kSymbols + "|", "Could not find setProperty method from java."},
        {"openURL", [] { URLHelper::openURL("https://example.org/?q=" + kAccents); },
         "openURL|https://example.org/?q=" + kAccents, "Could not find openURL method from java."},
        {"openURL_Fb", [] { URLHelper::openURL_Fb("1234567890", "https://example.org/page"); },
         "openURL_Fb|1234567890|https://example.org/page", "Could not find openURL_Fb method from java."},
        {"keepScreenOn", [] { URLHelper::setKeepScreenOn(true); }, "keepScreenOnAnyThread",
         "Could not find keepScreenOnAnyThread methods from java."},
        {"stopKeepingScreen", [] { URLHelper::setKeepScreenOn(false); }, "stopKeepingScreenAnyThread",
         "Could not find keepScreenOnAnyThread methods from java."},
        {"setTargetFPS low", [] { URLHelper::setTargetFPS(-2147483647 - 1); }, "setTargetFPS|-2147483648",
         "Could not find setTargetFPS method from java."},
        {"setTargetFPS", [] { URLHelper::setTargetFPS(30); }, "setTargetFPS|30",
         "Could not find setTargetFPS method from java."},
        {"askForUserInput",
         [] { InputHelper::getInstance()->askForInput(kEmoji, kAccents, true, 2147483647, nullptr); },
         "askForUserInput|" + kEmoji + "|" + kAccents + "|2147483647|true",
         "Could not find askForUserInput method from java."},
    };
}

class OneShotTest : public BridgeTest {};

TEST_F(OneShotTest, EachCallPassesItsTextsAndNumbersThrough) {
    NEED_VM();
    for (const OneShot& c : oneShots()) {
        SCOPED_TRACE(c.name);
        c.call();
        // The record is emptied at each turn, so this also proves that a call reaches Java once
        // and not twice.
        EXPECT_EQ(takeRecorded(), std::vector<std::string>{c.recorded});
    }
    EXPECT_TRUE(reportMessages().empty());
}

// A class that exists without the methods and a class that does not exist must look the same to
// the caller: one report, no call and no crash.
TEST_F(OneShotTest, AMissingMethodOrClassRaisesItsReportAndSkipsTheCall) {
    NEED_VM();
    for (const char* classPath : {"com/vexaworks/test/EmptyCommon", "com/vexaworks/nothing/Here"}) {
        // The class path is shared by all the one-shot calls, and the change takes effect at the
        // next call.
        BaseClassAndroid::setCommonClassPath(classPath);
        for (const OneShot& c : oneShots()) {
            SCOPED_TRACE(std::string(c.name) + " on " + classPath);
            // Cleared for each call, so a report left by the one before cannot stand in for this
            // one's.
            clearCaptured();
            c.call();
            EXPECT_EQ(reportMessages(), std::vector<std::string>{c.missingReport});
        }
    }
    EXPECT_TRUE(takeRecorded().empty());
}

TEST_F(OneShotTest, WithoutAVmEveryCallIsSkippedAsAMissingMethodIs) {
    JniHelper::setJavaVM(nullptr);
    for (const OneShot& c : oneShots()) {
        SCOPED_TRACE(c.name);
        clearCaptured();
        c.call();
        EXPECT_EQ(reportMessages(), std::vector<std::string>{c.missingReport});
    }
    // getProperty must return something even without Java, and "-1" stands for "could not ask".
    EXPECT_EQ(BaseClassAndroid::getPropertyFromPlatform("version"), "-1");
}

// "-1" means that the method could not be found, "-2" that it was called but gave no text. An
// empty answer is a real answer and comes back as "".
TEST_F(OneShotTest, GetPropertyAnswersTheTextOrMinusOneOrMinusTwo) {
    NEED_VM();
    setAnswer("property:version", "1.2.3");
    setAnswer("property:empty", "");
    setAnswer("property:emoji", kEmoji.c_str());
    setAnswer("property:nothing", nullptr);
    struct Case {
        std::string key, expected;
    };
    const Case cases[] = {
        {"version", "1.2.3"}, {"empty", ""}, {"emoji", kEmoji}, {"other", "value of other"},
        {"nothing", "-2"},  // the method answered null
        {"throw", "-2"},    // the method threw: no answer either, and the exception is cleared
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(BaseClassAndroid::getPropertyFromPlatform(c.key), c.expected);
        // Null and the exception still leave a record, which shows that "-2" comes from a call
        // that was made.
        EXPECT_EQ(lastRecorded(), "getProperty|" + c.key);
    }
    BaseClassAndroid::setCommonClassPath("com/vexaworks/test/EmptyCommon");
    clearCaptured();
    EXPECT_EQ(BaseClassAndroid::getPropertyFromPlatform("version"), "-1");
    EXPECT_EQ(reportMessages(), std::vector<std::string>{"Could not find getProperty method from java."});
}

// -Xcheck:jni prints "WARNING: JNI local refs: N, exceeds capacity: M" to stdout whenever a
// native frame holds more local references than it planned for; a call that left even one
// behind would trip it long before 100,000 calls.
TEST_F(OneShotTest, HundredThousandCallsLeaveNoLocalReferenceBehind) {
    NEED_VM();
    // The run makes 1,900,000 calls; keeping a text for each would fill the memory. recordedCount
    // goes on counting all the same.
    setRecorderKeepOnlyLast(true);
    const auto calls = oneShots();
    // And the calls of the bound services.
    GoogleAnalyticsInterface* analytics = GoogleAnalyticsInterface::getGoogleAnalyticsInterface();
    // With views disabled sendViewSTATIC would not reach Java, and the count at the end would fall
    // short.
    analytics->setViewsDisabled(false);
    HTMLHelper* pages = HTMLHelper::getInstance();
    // Each entry must leave exactly one record per run, because the records are compared with the
    // number of runs. That is why the view is sent with false: the repeated name would otherwise
    // be skipped. Each page request is deleted at once, so requests do not pile up.
    const std::vector<std::function<void()>> more = {
        [] { BaseClassAndroid::getPropertyFromPlatform("version"); },
        [] { BaseClassAndroid::getPropertyFromPlatform("nothing"); },
        [] { GoogleAnalyticsInterface::sendViewSTATIC("View", false); },
        [] { GoogleAnalyticsInterface::sendEventSTATIC("category", "action", "label", 1); },
        [=] { analytics->setCustomDimension(1, "text"); },
        [=] { analytics->setCustomMetric(1, 2); },
        [=] { analytics->dispatchStoredEventsImmediately(); },
        [=] { pages->htmlEncode("a b"); },
        [=] { pages->deleteRequest(pages->getHtmlPage("file:///page", nullptr)); },
    };
    // Tells the VM that this frame plans for 16 references, which sets the limit the warning is
    // measured against.
    ASSERT_EQ(env()->PushLocalFrame(16), 0);
    // Catches file descriptor 1 itself, as the VM writes its warnings there without going through
    // the test's own streams.
    CapturedFd out(1);
    const long long before = recordedCount();
    constexpr int kCalls = 100000;
    std::vector<std::function<void()>> all;
    for (const OneShot& c : calls) all.push_back(c.call);
    all.insert(all.end(), more.begin(), more.end());
    // Counting live references gets slower with every leaked one: stop at the first warning.
    long long made = 0;
    for (const auto& call : all) {
        // Output is looked for at every thousandth run, since asking each time would be slow. An
        // early stop leaves made too small, which fails the count below.
        for (int i = 0; i < kCalls && (i % 1000 != 0 || !out.hasOutput()); ++i, ++made) call();
    }
    const std::string warnings = out.finish();
    env()->PopLocalFrame(nullptr);
    // 19 entries with 100,000 runs each. This shows that no loop stopped early, and the next line
    // that every run did reach Java.
    EXPECT_EQ(made, static_cast<long long>(kCalls) * all.size());
    EXPECT_EQ(recordedCount() - before, made);
    // A leaking call could print a great deal, so the message shows the first 2000 characters.
    EXPECT_EQ(warnings.find("WARNING"), std::string::npos) << warnings.substr(0, 2000);
}

// The detector itself: references that are not deleted are seen.
TEST_F(OneShotTest, LeftoverLocalReferencesAreSeenByTheChecker) {
    NEED_VM();
    ASSERT_EQ(env()->PushLocalFrame(16), 0);
    CapturedFd out(1);
    // The returned references are dropped on purpose: 200 of them against the 16 planned for.
    for (int i = 0; i < 200; ++i) JniHelper::newString(env(), "left behind");
    const std::string warnings = out.finish();
    // Frees all 200 at once, so they do not burden the tests that follow.
    env()->PopLocalFrame(nullptr);
    EXPECT_NE(warnings.find("JNI local refs"), std::string::npos);
}

}  // namespace
