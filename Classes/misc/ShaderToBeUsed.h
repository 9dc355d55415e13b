#pragma once
// The program of one off-screen pass of the shader sprites.
enum class ShaderToBeUsed {
    HorizontalBlur = 0,
    VerticalBlur = 1,
    Plain = 2,
};
