/*
 * Brings up EGL without a window and draws into a texture behind a framebuffer object. create()
 * goes from display to config to an optional pbuffer, then leaves context, texture and framebuffer
 * to createContextAndFramebuffer(), which recreateContext() calls again on the same display and
 * config. Handles go into the members as soon as they exist, so destroy() can unwind from
 * whichever step failed. The GL work here acts on the thread's current context, which is why
 * making it current comes before creating or deleting GL names.
 */
#include "EglContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Log.h"

namespace {

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

// Finds 'name' as a whole word in a space-separated list: "EGL_EXT_platform_base" does not match
// inside "EGL_EXT_platform_base2", and the scan goes on behind such a partial hit. A null list
// counts as empty. 'name' must not be empty, because the scan advances by its length.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        bool startOk = p == list || p[-1] == ' ';
        bool endOk = p[n] == '\0' || p[n] == ' ';
        if (startOk && endOk) return true;
    }
    return false;
}

// Call this straight after the failing EGL call: eglGetError() reports on the latest call and
// resets the code as it is read.
std::string eglErrorText(const char* what) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s failed (EGL error 0x%x)", what, static_cast<unsigned>(eglGetError()));
    return buf;
}

// Asks first for 8 bits per channel with pbuffer support, then, if no pbuffer is needed, for an ES
// 2 config without those demands. eglChooseConfig can succeed with zero matches, so the count is
// tested as well.
EGLConfig chooseConfig(EGLDisplay dpy, bool needPbuffer) {
    const EGLint withSurface[] = {EGL_RENDERABLE_TYPE,
                                  EGL_OPENGL_ES2_BIT,
                                  EGL_SURFACE_TYPE,
                                  EGL_PBUFFER_BIT,
                                  EGL_RED_SIZE,
                                  8,
                                  EGL_GREEN_SIZE,
                                  8,
                                  EGL_BLUE_SIZE,
                                  8,
                                  EGL_ALPHA_SIZE,
                                  8,
                                  EGL_NONE};
    const EGLint anySurface[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (eglChooseConfig(dpy, withSurface, &config, 1, &count) && count > 0) return config;
    if (!needPbuffer && eglChooseConfig(dpy, anySurface, &config, 1, &count) && count > 0) return config;
    return nullptr;
}

}  // namespace

EglContext::~EglContext() {
    destroy();
}

bool EglContext::create(int width, int height, std::string& error) {
    destroy();
    mNoDisplay = false;
    if (width <= 0 || height <= 0) {
        error = "bad framebuffer size";
        return false;
    }
    mWidth = width;
    mHeight = height;

    EGLDisplay dpy = EGL_NO_DISPLAY;
    // Asking without a display gives the client extensions. An EGL that has no such list returns
    // null, which hasExtension() reads as none.
    const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (hasExtension(clientExt, "EGL_MESA_platform_surfaceless") && hasExtension(clientExt, "EGL_EXT_platform_base")) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            // A display handle alone does not mean it works. One that fails to initialise is
            // dropped here, so that the default display below gets its turn.
            if (dpy != EGL_NO_DISPLAY && !eglInitialize(dpy, nullptr, nullptr)) dpy = EGL_NO_DISPLAY;
            if (dpy != EGL_NO_DISPLAY) mDescription = "EGL surfaceless";
        }
    }
    if (dpy == EGL_NO_DISPLAY) {
        // Without a display server the default display only works on the surfaceless platform.
        setenv("EGL_PLATFORM", "surfaceless", 0);
        // The 0 passed to setenv keeps an EGL_PLATFORM already set in the environment, so the
        // user's own choice of platform wins.
        dpy = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (dpy != EGL_NO_DISPLAY && !eglInitialize(dpy, nullptr, nullptr)) dpy = EGL_NO_DISPLAY;
        if (dpy != EGL_NO_DISPLAY) mDescription = "EGL default display";
    }
    if (dpy == EGL_NO_DISPLAY) {
        error = "no EGL display (neither the surfaceless platform nor the default display initialises)";
        mNoDisplay = true;
        return false;
    }
    mDisplay = dpy;

    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        error = eglErrorText("eglBindAPI(GLES)");
        destroy();
        return false;
    }
    bool surfaceless = hasExtension(eglQueryString(dpy, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    mConfig = chooseConfig(dpy, !surfaceless);
    if (!mConfig) {
        error = "no EGL config for OpenGL ES 2";
        destroy();
        return false;
    }
    // Without surfaceless contexts EGL wants a surface to make the context current. One pixel is
    // enough, since the pictures go to the framebuffer object.
    if (!surfaceless) {
        const EGLint attrs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        mSurface = eglCreatePbufferSurface(dpy, static_cast<EGLConfig>(mConfig), attrs);
        if (mSurface == EGL_NO_SURFACE) {
            mSurface = nullptr;
            error = eglErrorText("eglCreatePbufferSurface");
            destroy();
            return false;
        }
        mDescription += " with a pbuffer";
    }
    if (!createContextAndFramebuffer(error)) {
        destroy();
        return false;
    }
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    mDescription += std::string(", ") + (renderer ? renderer : "unknown renderer");
    return true;
}

// Needs mDisplay, mConfig and the size from create(). On success the context is current and the
// framebuffer bound and cleared to opaque black; on failure whatever was made stays in the members
// for destroy() to release.
bool EglContext::createContextAndFramebuffer(std::string& error) {
    auto dpy = static_cast<EGLDisplay>(mDisplay);
    const EGLint ctxAttrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, static_cast<EGLConfig>(mConfig), EGL_NO_CONTEXT, ctxAttrs);
    if (ctx == EGL_NO_CONTEXT) {
        error = eglErrorText("eglCreateContext(GLES 2)");
        return false;
    }
    mContext = ctx;
    if (!makeCurrent()) {
        error = eglErrorText("eglMakeCurrent");
        return false;
    }
    GLuint tex = 0, fbo = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, mWidth, mHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    // Stored before the completeness check, so that destroyContext() can delete both names if the
    // check fails.
    mColorTexture = tex;
    mFramebuffer = fbo;
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        char buf[80];
        std::snprintf(buf, sizeof buf, "offscreen framebuffer %dx%d incomplete (0x%x)", mWidth, mHeight, status);
        error = buf;
        return false;
    }
    glViewport(0, 0, mWidth, mHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

bool EglContext::makeCurrent() {
    if (!mContext) return false;
    auto surface = mSurface ? static_cast<EGLSurface>(mSurface) : EGL_NO_SURFACE;
    return eglMakeCurrent(static_cast<EGLDisplay>(mDisplay), surface, surface, static_cast<EGLContext>(mContext)) ==
           EGL_TRUE;
}

// Keeps the display, config and surface, which recreateContext() builds on. If the context cannot
// be made current, its GL names are not deleted one by one but go with the context.
void EglContext::destroyContext() {
    auto dpy = static_cast<EGLDisplay>(mDisplay);
    if (mContext) {
        if (makeCurrent()) {
            if (mFramebuffer) glDeleteFramebuffers(1, &mFramebuffer);
            if (mColorTexture) glDeleteTextures(1, &mColorTexture);
        }
        // EGL puts off destroying a context that is still current, so it is let go first.
        eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(dpy, static_cast<EGLContext>(mContext));
        mContext = nullptr;
    }
    mFramebuffer = 0;
    mColorTexture = 0;
}

void EglContext::destroy() {
    if (!mDisplay) return;
    auto dpy = static_cast<EGLDisplay>(mDisplay);
    destroyContext();
    if (mSurface) {
        eglDestroySurface(dpy, static_cast<EGLSurface>(mSurface));
        mSurface = nullptr;
    }
    // The display is shared by everything in the process that asked for it; terminating it
    // would pull the rug from under another context, so it stays initialised.
    mDisplay = nullptr;
    mConfig = nullptr;
    mDescription.clear();
}

// Uses the size of the last create(). Read framebuffer() again afterwards, because the new context
// hands out its own names.
bool EglContext::recreateContext(std::string& error) {
    if (!mDisplay) {
        error = "no EGL display";
        return false;
    }
    destroyContext();
    return createContextAndFramebuffer(error);
}

// The context must already be current. The caller's framebuffer binding is put back, and 'out'
// stays empty on failure.
bool EglContext::readFramebuffer(engine::Image& out) {
    out = engine::Image{};
    if (!mContext || !mFramebuffer) return false;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> rows(static_cast<size_t>(mWidth) * mHeight * 4);
    // Clears errors left by earlier drawing, so the check below speaks for glReadPixels alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    glReadPixels(0, 0, mWidth, mHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    bool ok = glGetError() == GL_NO_ERROR;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!ok) return false;
    out.width = mWidth;
    out.height = mHeight;
    out.rgba.resize(rows.size());
    // At 1280x720 a row is 5120 bytes, and row 0 of the picture comes from GL's row 719.
    size_t stride = static_cast<size_t>(mWidth) * 4;
    // GL reads bottom row first.
    for (int y = 0; y < mHeight; ++y)
        std::memcpy(out.rgba.data() + static_cast<size_t>(y) * stride,
                    rows.data() + static_cast<size_t>(mHeight - 1 - y) * stride, stride);
    return true;
}
