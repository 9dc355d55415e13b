#pragma once
// An offscreen OpenGL ES 2 context for headless drawing and render tests: EGL on Mesa's
// surfaceless platform (a pbuffer on the default display when that is missing), with a
// framebuffer object of the window's size standing in for the window.
#include <cstdint>
#include <string>

#include "Image.h"

class EglContext {
public:
    EglContext() = default;
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    // Makes the context current with its framebuffer bound. False with 'error' saying why.
    bool create(int width, int height, std::string& error);
    // After a failed create(): true when not even an EGL display could be had (no EGL at all),
    // as opposed to a display that could not give a working context.
    bool noDisplay() const { return mNoDisplay; }
    void destroy();
    bool isValid() const { return mContext != nullptr; }
    bool makeCurrent();

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    // The framebuffer that stands for the window; give it to GLRenderer::setDefaultFramebuffer.
    uint32_t framebuffer() const { return mFramebuffer; }
    // Which display path was taken and the GL renderer string, for logs.
    const std::string& description() const { return mDescription; }

    // The window framebuffer's pixels, top row first, straight RGBA as drawn.
    bool readFramebuffer(engine::Image& out);

    // Throws the GL context away and makes a fresh one on the same display, as when a device
    // loses its context: every GL name of the old one is gone.
    bool recreateContext(std::string& error);

private:
    bool createContextAndFramebuffer(std::string& error);
    void destroyContext();

    void* mDisplay = nullptr;  // EGLDisplay
    void* mConfig = nullptr;   // EGLConfig
    void* mContext = nullptr;  // EGLContext
    void* mSurface = nullptr;  // EGLSurface, only when surfaceless contexts are not offered
    int mWidth = 0;
    int mHeight = 0;
    uint32_t mFramebuffer = 0;
    uint32_t mColorTexture = 0;
    std::string mDescription;
    bool mNoDisplay = false;
};
