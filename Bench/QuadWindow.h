#pragma once
// An SDL window with an OpenGL ES 2 context over EGL, as the desktop host makes one, with vsync
// off so a quad program runs flat out. Shared by the quad programs.
#include <SDL.h>

#include <cstdio>

#include "QuadScene.h"

class QuadWindow {
public:
    bool open(const char* title) {
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("SDL_Init");
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        mWindow = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, quadscene::kWidth,
                                   quadscene::kHeight, SDL_WINDOW_OPENGL);
        if (!mWindow) return fail("SDL_CreateWindow");
        mContext = SDL_GL_CreateContext(mWindow);
        if (!mContext) return fail("SDL_GL_CreateContext");
        SDL_GL_SetSwapInterval(0);
        return true;
    }
    // False once the window is closed.
    bool present() {
        SDL_GL_SwapWindow(mWindow);
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) return false;
        return true;
    }
    ~QuadWindow() {
        if (mContext) SDL_GL_DeleteContext(mContext);
        if (mWindow) SDL_DestroyWindow(mWindow);
        SDL_Quit();
    }

private:
    bool fail(const char* what) {
        std::fprintf(stderr, "%s: %s\n", what, SDL_GetError());
        return false;
    }
    SDL_Window* mWindow = nullptr;
    SDL_GLContext mContext = nullptr;
};
