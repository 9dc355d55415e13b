// The desktop Java side (Hosts/Desktop/java), loaded in its own class loader beside the
// stand-ins, with the game's natives registered on its classes.
#include <sys/stat.h>
#include <unistd.h>

#include "HTMLHelper.h"
#include "InputHelper.h"
#include "JavaNativeExports.h"
#include "JavaTestModules.h"
#include "JavaTestSupport.h"

using namespace javatest;

namespace {

jclass common() {
    return desktopClass("com.vexaworks.common.Common");
}
jclass links() {
    return desktopClass("com.vexaworks.desktop.Links");
}

// Each test starts with an empty opener log and then drives the Java side directly: helpers call
// Links and Common, and anything that crosses threads or processes is waited for before it is
// checked.
class DesktopJavaSideTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        // The opener script only appends, so output left by an earlier test would otherwise show
        // up in this test's exact comparisons.
        writeFile(openerLog(), "");
    }

    // Asks for the verdict on a link without opening it: the text to open, or "<null>" for a
    // refusal.
    std::string launchable(const std::string& url) {
        JString u(url);
        return callStringOn(links(), "launchable", "(Ljava/lang/String;)Ljava/lang/String;", u.get());
    }

    // Waits for the process the last open started, then reads what the opener was given.
    std::string waitForOpener() {
        // The opener runs as a process of its own, so the log may still be empty when openURL
        // returns. Waiting for its exit makes the read below reliable.
        jobject process = callObjectOn(links(), "lastStarted", "()Ljava/lang/Process;");
        if (!process) return "<nothing started>";
        jclass processClass = env()->GetObjectClass(process);
        jmethodID waitFor = env()->GetMethodID(processClass, "waitFor", "()I");
        const jint code = env()->CallIntMethod(process, waitFor);
        EXPECT_FALSE(env()->ExceptionCheck());
        env()->DeleteLocalRef(processClass);
        env()->DeleteLocalRef(process);
        EXPECT_EQ(code, 0);
        return readFile(openerLog());
    }

    // The result is a new local reference that the caller deletes. It is null as long as nothing
    // has been started.
    jobject lastStarted() { return callObjectOn(links(), "lastStarted", "()Ljava/lang/Process;"); }

    // Two lookups can return different local references to one object, so the pointers must not be
    // compared. Two nulls count as the same object.
    bool sameObject(jobject a, jobject b) { return env()->IsSameObject(a, b) == JNI_TRUE; }

    // Frames until the page request is answered; the answer comes from the desktop's worker.
    std::pair<bool, std::string> fetch(const std::string& url) {
        bool done = false, ok = false;
        // The request is registered first because its id is what ties the Java answer back to this
        // callback.
        const int id = HTMLHelper::getInstance()->getHtmlPage(url, [&](bool succeeded, int) {
            done = true;
            ok = succeeded;
        });
        JString u(url);
        callVoidOn(common(), "getHtmlPage", "(Ljava/lang/String;I)V", u.get(), static_cast<jint>(id));
        // Gives up after 20000 rounds with a 500 microsecond sleep in each, so at least 10
        // seconds, instead of hanging on an answer that never comes.
        for (int i = 0; i < 20000 && !done; ++i) {
            frames(1);
            if (!done) ::usleep(500);
        }
        EXPECT_TRUE(done) << url;
        return {ok, HTMLHelper::getInstance()->getContent(id)};
    }
};

TEST_F(DesktopJavaSideTest, OnlyPlainWebAndMailLinksAreAccepted) {
    NEED_VM();
    struct Case {
        std::string url;
        std::string expected;  // "<null>" when refused
    };
    const std::string refused = "<null>";
    const Case cases[] = {
        {"https://example.org/page?a=1&b=2#top", "https://example.org/page?a=1&b=2#top"},
        {"http://example.org", "http://example.org"},
        {"HTTPS://EXAMPLE.ORG/", "HTTPS://EXAMPLE.ORG/"},
        {"mailto:team@example.org?subject=Hi%20there", "mailto:team@example.org?subject=Hi%20there"},
        {"market://details?id=com.vexaworks.rallox2",
         "https://play.google.com/store/apps/details?id=com.vexaworks.rallox2"},
        {"market://search?q=pub:Vexaworks", "https://play.google.com/store/search?q=pub:Vexaworks"},
        {"market://launch?id=x", refused},
        {"file:///etc/passwd", refused},
        {"javascript:alert(1)", refused},
        {"ftp://example.org/file", refused},
        {"intent://scan/#Intent;scheme=zxing;end", refused},
        {"/usr/bin/xterm", refused},
        {"--help", refused},
        {"", refused},
        {"https:///no-host", refused},
        {"mailto:", refused},
        {"https://example.org/$(reboot)", refused},
        {"https://example.org/`id`", refused},
        {"https://example.org/a;rm", refused},
        {"https://example.org/a|b", refused},
        {"https://example.org/a>b", refused},
        {"https://example.org/it's", refused},
        {"https://example.org/a b", refused},
        {"https://example.org/\nfile:///etc/passwd", refused},
        {"https://example.org/caf\xC3\xA9", refused},
        {"https://example.org/" + std::string(3000, 'a'), refused},
    };
    // Redirects stderr for the whole loop, because the refusals are logged there. finish() must
    // come before the counting, as it restores the descriptor and hands over the text.
    CapturedFd err(2);
    int refusals = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(launchable(c.url), c.expected);
        // Counting from the table keeps the expected number right when cases are added; the
        // present table gives 20.
        if (c.expected == refused) ++refusals;
    }
    const std::string log = err.finish();
    size_t lines = 0;
    // Restarting one past each hit finds every marker once. Equal counts mean that each refusal
    // was logged and that accepted links logged none.
    for (size_t at = log.find("W/rallox2-java: link refused ("); at != std::string::npos;
         at = log.find("W/rallox2-java: link refused (", at + 1))
        ++lines;
    EXPECT_EQ(lines, static_cast<size_t>(refusals)) << log;
    // A refused line cannot forge another log line.
    EXPECT_NE(log.find("link refused (a space, control or non-ASCII character): https://example.org/\\x0afile"),
              std::string::npos)
        << log;
}

TEST_F(DesktopJavaSideTest, AnAcceptedLinkStartsTheOpenerWithItAsOneArgument) {
    NEED_VM();
    JString url("https://example.org/a?x=1&y=2");
    callVoidOn(common(), "openURL", "(Ljava/lang/String;)V", url.get());
    // The script prints one line per argument and "--" per run, so this exact text proves one
    // start with one argument. A link split at "&" would give a different log.
    EXPECT_EQ(waitForOpener(), "https://example.org/a?x=1&y=2\n--\n");

    // Cleared between the two opens, otherwise the second comparison would also see the first
    // link.
    writeFile(openerLog(), "");
    JString store("market://details?id=com.example.game");
    callVoidOn(common(), "openURL", "(Ljava/lang/String;)V", store.get());
    EXPECT_EQ(waitForOpener(), "https://play.google.com/store/apps/details?id=com.example.game\n--\n");
}

TEST_F(DesktopJavaSideTest, ARefusedLinkStartsNothing) {
    NEED_VM();
    // May be null when this test runs first; the comparison below then expects it to stay null.
    jobject before = lastStarted();
    // One link with shell characters, one with a refused scheme and one with no scheme at all.
    // Both entry points get each of them, so neither can skip the check.
    for (const char* bad : {"https://example.org/$(touch /tmp/pwned)", "file:///bin/sh", "sh -c reboot"}) {
        JString url(bad);
        callVoidOn(common(), "openURL", "(Ljava/lang/String;)V", url.get());
        JString page("12345");
        callVoidOn(common(), "openURL_Fb", "(Ljava/lang/String;Ljava/lang/String;)V", page.get(), url.get());
    }
    jobject after = lastStarted();
    // An unchanged process object shows that nothing was started. The log alone could not, since a
    // process just started might not have written to it yet.
    EXPECT_TRUE(sameObject(before, after));
    if (before) env()->DeleteLocalRef(before);
    if (after) env()->DeleteLocalRef(after);
    EXPECT_EQ(readFile(openerLog()), "");
}

TEST_F(DesktopJavaSideTest, EmailBecomesAMailtoLink) {
    NEED_VM();
    JString to("team@example.org");
    JString subject("Rallox 2 feedback & more");
    JString body("Line one\nLine two: 100% fun");
    callVoidOn(common(), "launchEmailContent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", to.get(),
               subject.get(), body.get());
    // Every reserved character in the subject and body is percent-encoded: a bare "&" in the
    // subject would end that field and begin another. Spaces become %20 here, not the "+" that
    // htmlEncode gives.
    EXPECT_EQ(waitForOpener(),
              "mailto:team@example.org?subject=Rallox%202%20feedback%20%26%20more"
              "&body=Line%20one%0ALine%20two%3A%20100%25%20fun\n--\n");

    writeFile(openerLog(), "");
    callVoidOn(common(), "launchEmail", "(Ljava/lang/String;Ljava/lang/String;)V", to.get(), subject.get());
    // Without a body the link ends after the subject, with no empty body field.
    EXPECT_EQ(waitForOpener(), "mailto:team@example.org?subject=Rallox%202%20feedback%20%26%20more\n--\n");

    writeFile(openerLog(), "");
    jobject before = lastStarted();
    // An address with its own "?" could add fields such as extra recipients, so it has to be
    // refused whole and no opener started.
    JString sneaky("team@example.org?cc=all@example.org");
    callVoidOn(common(), "launchEmail", "(Ljava/lang/String;Ljava/lang/String;)V", sneaky.get(), subject.get());
    jobject after = lastStarted();
    EXPECT_TRUE(sameObject(before, after));
    if (before) env()->DeleteLocalRef(before);
    if (after) env()->DeleteLocalRef(after);
}

TEST_F(DesktopJavaSideTest, PropertiesComeFromTheBuildAndWhatWasSet) {
    NEED_VM();
    const char* sig = "(Ljava/lang/String;)Ljava/lang/String;";
    JString version("version"), key("best"), value("42"), other("unknown");
    // "test-version" is the version given to the VM in the options of the test environment. A key
    // that nobody set answers null, seen here as "<null>".
    EXPECT_EQ(callStringOn(common(), "getProperty", sig, version.get()), "test-version");
    EXPECT_EQ(callStringOn(common(), "getProperty", sig, other.get()), "<null>");
    callVoidOn(common(), "setProperty", "(Ljava/lang/String;Ljava/lang/String;)V", key.get(), value.get());
    EXPECT_EQ(callStringOn(common(), "getProperty", sig, key.get()), "42");
}

TEST_F(DesktopJavaSideTest, AnalyticsAreAppendedAsJsonLines) {
    NEED_VM();
    // The file is removed before the calls because events are appended, and the check below
    // compares the whole content.
    const std::string file = dataDir() + "/analytics.jsonl";
    ::unlink(file.c_str());
    jclass analytics = desktopClass("com.vexaworks.common.VexaAnalytics");
    JString view("Shop"), category("shop"), action("buy \"car\""), label("a\\b\nc\x01");
    JString dimension("MOGA_N_");
    callVoidOn(analytics, "sendGoogleAnalyticsViewNew", "(Ljava/lang/String;)V", view.get());
    callVoidOn(analytics, "sendGoogleAnalyticsEventNew", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
               category.get(), action.get(), label.get(), -3);
    callVoidOn(analytics, "setCustomMetric", "(II)V", 1, 250);
    callVoidOn(analytics, "setCustomDimension", "(ILjava/lang/String;)V", 2, dimension.get());
    callVoidOn(analytics, "dispatchMessages", "()V");
    // One object per line in call order. dispatchMessages adds no line of its own, and the lines
    // must be readable as soon as it returns.
    EXPECT_EQ(
        readFile(file),
        "{\"type\":\"view\",\"name\":\"Shop\"}\n"
        "{\"type\":\"event\",\"category\":\"shop\",\"action\":\"buy \\\"car\\\"\",\"label\":\"a\\\\b\\nc\\u0001\","
        "\"value\":-3}\n"
        "{\"type\":\"metric\",\"index\":1,\"value\":250}\n"
        "{\"type\":\"dimension\",\"index\":2,\"value\":\"MOGA_N_\"}\n");
}

TEST_F(DesktopJavaSideTest, PagesAreReadOnlyFromFilesUnderTheAssetRoot) {
    NEED_VM();
    ::mkdir((assetRoot() + "/pages").c_str(), 0755);
    writeFile(assetRoot() + "/pages/news.html", "<h1>Crème</h1>");
    // Sits in the parent directory of the asset root, so it can be read from disk but must not be
    // served.
    const std::string outside = assetRoot() + "/../outside.html";
    writeFile(outside, "secret");
    // The link's own path is inside the asset root while its target is not, so a check of the path
    // text alone would let it through. An old link is removed first because symlink fails on an
    // existing name.
    const std::string link = assetRoot() + "/pages/link.html";
    ::unlink(link.c_str());
    ASSERT_EQ(::symlink(outside.c_str(), link.c_str()), 0);

    auto page = fetch("file://" + assetRoot() + "/pages/news.html");
    EXPECT_TRUE(page.first);
    EXPECT_EQ(page.second, "<h1>Crème</h1>");
    // Covers a climb with "..", the symlink, a missing file, a directory, another scheme, a
    // relative path and an absolute path elsewhere. Each must be answered with a failure and no
    // content; fetch also fails the test if no answer comes.
    for (const std::string& url :
         {"file://" + assetRoot() + "/../outside.html", "file://" + link,
          "file://" + assetRoot() + "/pages/missing.html", "file://" + assetRoot() + "/pages",
          std::string("http://example.org/"), std::string("file:relative.html"), std::string("file:///etc/hostname")}) {
        SCOPED_TRACE(url);
        page = fetch(url);
        EXPECT_FALSE(page.first);
        EXPECT_EQ(page.second, "");
    }
}

TEST_F(DesktopJavaSideTest, TextInputIsAnsweredFromTheHostsQueue) {
    NEED_VM();
    std::vector<bool> answers;
    InputHelper* input = InputHelper::getInstance();
    input->askForInput("Name", "Driver", false, 0, [&](bool ok) { answers.push_back(ok); });
    // Drops what the recorder noted so far; the question is put to the desktop class by hand
    // below.
    takeRecorded();
    JString title("Name"), def("Driver"), typed("Zoë");
    callVoidOn(common(), "askForUserInput", "(Ljava/lang/String;Ljava/lang/String;IZ)V", title.get(), def.get(), 0,
               JNI_FALSE);
    // Gives a premature answer two frames in which to show itself.
    frames(2);
    EXPECT_TRUE(answers.empty());  // nobody has answered yet
    // The answer reaches the callback while frames are drawn, hence the loop that follows.
    callVoidOn(common(), "provideInput", "(ZLjava/lang/String;)V", JNI_TRUE, typed.get());
    for (int i = 0; i < 20000 && answers.empty(); ++i) {
        frames(1);
        if (answers.empty()) ::usleep(500);
    }
    // Comparing the whole vector also catches a second, unwanted answer.
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(input->getContent(), "Zoë");

    // An answer queued before the question answers it at once.
    JString early("early");
    // This time the flag is false, so the callback must report false although the text is still
    // handed over.
    callVoidOn(common(), "provideInput", "(ZLjava/lang/String;)V", JNI_FALSE, early.get());
    input->askForInput("Again", "", false, 0, [&](bool ok) { answers.push_back(ok); });
    callVoidOn(common(), "askForUserInput", "(Ljava/lang/String;Ljava/lang/String;IZ)V", title.get(), def.get(), 0,
               JNI_FALSE);
    for (int i = 0; i < 20000 && answers.size() < 2; ++i) {
        frames(1);
        if (answers.size() < 2) ::usleep(500);
    }
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(input->getContent(), "early");
}

TEST_F(DesktopJavaSideTest, TheAdClassesShowNoAdsAndTheHouseAdSystemHasNone) {
    NEED_VM();
    RecordingAds ads;
    jclass adModule = desktopClass("com.vexaworks.common.AdModule");
    EXPECT_EQ(callIntOn(adModule, "getBannerSizeType", "()I"), 0);
    EXPECT_EQ(callStringOn(adModule, "getCountryCodeOrEmptyIfNotReceived", "()Ljava/lang/String;"), "");
    callVoidOn(adModule, "showFullScreenAd", "(Z)V", JNI_TRUE);
    callVoidOn(adModule, "showBannerAd", "(III)V", -1, 1, 0);

    std::vector<int> houseAds;
    // The receiver holds a reference to the local vector, so it has to be removed again before the
    // test ends.
    JavaNativeExports::setFirstHouseAdReceiver(
        [&](int id, const std::string&, const std::vector<uint8_t>&) { houseAds.push_back(id); });
    JString current("0");
    callVoidOn(desktopClass("com.vexaworks.common.VexaAdsOriginal"), "refreshOwnAdState", "(Ljava/lang/String;)V",
               current.get());
    for (int i = 0; i < 20000 && houseAds.empty(); ++i) {
        frames(1);
        if (houseAds.empty()) ::usleep(500);
    }
    // Two further frames would bring in a second answer, which the comparison with a single id
    // then catches.
    frames(2);
    JavaNativeExports::setFirstHouseAdReceiver(nullptr);
    // A desktop build shows no full-screen ad or banner, so nothing is displayed.
    EXPECT_TRUE(ads.journal.empty());
    // Having no house ad is still an answer: id 0, exactly once.
    EXPECT_EQ(houseAds, std::vector<int>{0});
}

TEST_F(DesktopJavaSideTest, TextIsEncodedForLinks) {
    NEED_VM();
    const char* sig = "(Ljava/lang/String;)Ljava/lang/String;";
    // In this form encoding a space becomes "+", and "é" becomes its two UTF-8 bytes, %C3%A9. The
    // last text ends in an incomplete escape, which decoding must return as it is.
    JString plain("a b&c=é"), encoded("a+b%26c%3D%C3%A9"), broken("100%");
    EXPECT_EQ(callStringOn(common(), "htmlEncode", sig, plain.get()), "a+b%26c%3D%C3%A9");
    EXPECT_EQ(callStringOn(common(), "htmlDecode", sig, encoded.get()), "a b&c=é");
    EXPECT_EQ(callStringOn(common(), "htmlDecode", sig, broken.get()), "100%");
}

}  // namespace
