#pragma once
// The game's shader programs: builds the five shared ones from their fragment files and
// registers them by name, each with the function that builds it again after a lost context.
#include <string>

class VexaShaderProgram;

class VexaShaders {
public:
    // Builds and registers "brightpass", "blurx", "blury", "default" and "blur". Must run
    // before the first BloomSprite or MotionBlurSprite is made.
    static void initAllShaders();

    static void reloadShader_brightPass(VexaShaderProgram* program);
    static void reloadShader_blurX(VexaShaderProgram* program);
    static void reloadShader_blurY(VexaShaderProgram* program);
    static void reloadShader_default(VexaShaderProgram* program);
    static void reloadShader_blur(VexaShaderProgram* program);

    // Sets a program up with the standard vertex program and the fragment file, attributes at
    // position 0, colour 1, texture coordinate 2, links it and reads its built-in uniforms,
    // checking GL after each step. False when it did not link.
    static bool buildProgramFromFragmentFile(VexaShaderProgram* program, const std::string& fragmentFile);

    // Logs a pending GL error with where it was found; the work goes on.
    static void checkGLError(const char* file, const char* function, int line);
};

#define VEXA_CHECK_GL_ERROR() VexaShaders::checkGLError(__FILE__, __func__, __LINE__)
