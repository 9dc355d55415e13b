// Blur in both directions at once: a 3 x 3 Gaussian, blurSize apart in texture units. Cheaper
// than the two directional passes and softer; for effects that want one pass only.
#ifdef GL_ES
precision mediump float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float blurSize;

void main() {
    vec2 dx = vec2(blurSize, 0.0);
    vec2 dy = vec2(0.0, blurSize);
    vec4 sum = texture2D(u_texture, v_texCoord) * 0.25;
    sum += (texture2D(u_texture, v_texCoord - dx) + texture2D(u_texture, v_texCoord + dx) +
            texture2D(u_texture, v_texCoord - dy) + texture2D(u_texture, v_texCoord + dy)) * 0.125;
    sum += (texture2D(u_texture, v_texCoord - dx - dy) + texture2D(u_texture, v_texCoord + dx - dy) +
            texture2D(u_texture, v_texCoord - dx + dy) + texture2D(u_texture, v_texCoord + dx + dy)) * 0.0625;
    gl_FragColor = v_fragmentColor * sum;
}
