/*
 * Keeps a map of page requests that Java answers later. getHtmlPage records a request and starts
 * the fetch; htmlPageReceived or failedToGetHtmlPage only mark it; update then calls the callback,
 * so user code runs in the frame loop and not inside the Java report. A request is active until
 * its callback is due or it is stopped, and an inactive one takes no further results. The text
 * methods share the class binding but not the map.
 */
#include "HTMLHelper.h"

#include <vector>

#include "Log.h"
#include "ui/VexaScene.h"

HTMLHelper* HTMLHelper::mInstance = nullptr;

HTMLHelper::HTMLHelper() {
    if (mInstance) ENGINE_REPORT("HTMLHelper: a second instance replaces the singleton");
    mInstance = this;
    initAndroidClass(getCommonClassPath());
}

HTMLHelper::~HTMLHelper() {
    // An older instance that was replaced must not clear the pointer to its successor.
    if (mInstance == this) mInstance = nullptr;
}

HTMLHelper* HTMLHelper::getInstance() {
    if (!mInstance) new HTMLHelper();  // registers itself; lives until the process ends
    mInstance->attachToScene();
    return mInstance;
}

bool HTMLHelper::hasInstance() {
    return mInstance != nullptr;
}

void HTMLHelper::staticPause() {
    if (mInstance) mInstance->pause();
}

void HTMLHelper::staticResume() {
    if (mInstance) mInstance->resume();
}

void HTMLHelper::attachToScene() {
    // Without a scene the helper exists but is not scheduled; a later getInstance() call attaches
    // it.
    if (!VexaScene::isInitialized()) return;
    VexaScene* scene = VexaScene::getInstance();
    if (getParent() == scene) return;
    if (getParent()) removeFromParentAndCleanup(true);
    scene->addChild(this);
    scheduleUpdate();
}

int HTMLHelper::getHtmlPage(const std::string& url, Callback callback) {
    // The counter is not wound back on deletion, so a late answer to deleted request 3 cannot land
    // on a newer request.
    const int id = ++mRequestCounter;
    Request& r = mRequests[id];
    r.id = id;
    r.url = url;
    r.callback = std::move(callback);
    // Recorded before asking, so an answer given during the call finds its request.
    jmethodID method = GetStaticMethodIDBase("getHtmlPage", "(Ljava/lang/String;I)V");
    if (method) {
#ifdef RALLOX2_HAVE_JNI
        JNIEnv* env = envForCall();
        JniLocal<jstring> jUrl(env, JniHelper::newString(env, url));
        env->CallStaticVoidMethod(getRopeClass(), method, jUrl.get(), static_cast<jint>(id));
        JniHelper::clearException(env, "getHtmlPage");
#endif
    }
    return id;
}

void HTMLHelper::htmlPageReceived(const std::string& text, int id) {
    auto it = mRequests.find(id);
    if (it == mRequests.end()) {
        // A whole page is too much for one log line.
        const std::string shown = text.size() > 256 ? text.substr(0, 256) + "..." : text;
        ENGINE_LOG("HTMLHelper - response received without id!!! Data: %s", shown.c_str());
        return;
    }
    // A request that was stopped or has had its answer keeps what it has.
    if (!it->second.active) {
        ENGINE_LOG("HTMLHelper - response for request %d that is no longer loading, ignored", id);
        return;
    }
    it->second.content = text;
    it->second.succeeded = true;
}

void HTMLHelper::failedToGetHtmlPage(int id) {
    auto it = mRequests.find(id);
    if (it == mRequests.end()) {
        ENGINE_LOG("HTMLHelper - failure received without id!!! id: %d", id);
        return;
    }
    if (it->second.active) it->second.failed = true;
}

std::string HTMLHelper::getContent(int id) const {
    auto it = mRequests.find(id);
    return it == mRequests.end() ? std::string() : it->second.content;
}

void HTMLHelper::deleteRequest(int id) {
    mRequests.erase(id);
}

void HTMLHelper::stopLoadingData(int id) {
    auto it = mRequests.find(id);
    if (it == mRequests.end()) return;
    // The entry stays in the map, so a late page is recognised as inactive and ignored;
    // deleteRequest would make it an unknown id.
    it->second.active = false;
    it->second.content.clear();
}

void HTMLHelper::stopLoadingAllData() {
    ENGINE_LOG("HTMLHelper::stopLoadingAllData 1");
    mRequests.clear();
    ENGINE_LOG("HTMLHelper::stopLoadingAllData 2");
}

void HTMLHelper::update(float dt) {
    (void)dt;
    // Ids are collected first because a callback that erases entries could invalidate an iterator
    // over the map. With 1 and 2 finished, the callback of 1 may delete 2, which the lookup below
    // then skips.
    std::vector<int> done;
    for (const auto& entry : mRequests)
        if (entry.second.active && (entry.second.succeeded || entry.second.failed)) done.push_back(entry.first);
    // A callback may add, stop or delete requests: look each one up again.
    for (int id : done) {
        auto it = mRequests.find(id);
        if (it == mRequests.end() || !it->second.active) continue;
        // Cleared before the callback, so the request is reported once.
        it->second.active = false;
        const bool succeeded = it->second.succeeded;
        // A copy, because the callback may delete its own request and with it the stored function.
        Callback callback = it->second.callback;
        if (callback) callback(succeeded, id);
    }
}

std::string HTMLHelper::callTextMethod(const char* name, const std::string& text) {
    jmethodID method = GetStaticMethodIDBase(name, "(Ljava/lang/String;)Ljava/lang/String;");
    if (!method) return text;
#ifdef RALLOX2_HAVE_JNI
    JNIEnv* env = envForCall();
    JniLocal<jstring> jText(env, JniHelper::newString(env, text));
    JniLocal<jstring> answer(env,
                             static_cast<jstring>(env->CallStaticObjectMethod(getRopeClass(), method, jText.get())));
    // The exception check comes first: it must be cleared before further JNI calls, and the answer
    // cannot be used after a throw. The original text is returned instead.
    if (JniHelper::clearException(env, name) || !answer) return text;
    std::string out;
    return JniHelper::toUtf8(env, answer.get(), out) ? out : text;
#else
    return text;
#endif
}

std::string HTMLHelper::htmlEncode(const std::string& text) {
    return callTextMethod("htmlEncode", text);
}

std::string HTMLHelper::htmlDecode(const std::string& text) {
    return callTextMethod("htmlDecode", text);
}
