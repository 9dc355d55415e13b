// Horizontal Gaussian blur, nine taps; blurSize is the step between taps in texture units.
#ifdef GL_ES
precision mediump float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float blurSize;

void main() {
    vec2 tap = vec2(blurSize, 0.0);
    vec4 sum = texture2D(u_texture, v_texCoord) * 0.2270270270;
    sum += texture2D(u_texture, v_texCoord - tap) * 0.1945945946;
    sum += texture2D(u_texture, v_texCoord + tap) * 0.1945945946;
    sum += texture2D(u_texture, v_texCoord - 2.0 * tap) * 0.1216216216;
    sum += texture2D(u_texture, v_texCoord + 2.0 * tap) * 0.1216216216;
    sum += texture2D(u_texture, v_texCoord - 3.0 * tap) * 0.0540540541;
    sum += texture2D(u_texture, v_texCoord + 3.0 * tap) * 0.0540540541;
    sum += texture2D(u_texture, v_texCoord - 4.0 * tap) * 0.0162162162;
    sum += texture2D(u_texture, v_texCoord + 4.0 * tap) * 0.0162162162;
    gl_FragColor = v_fragmentColor * sum;
}
