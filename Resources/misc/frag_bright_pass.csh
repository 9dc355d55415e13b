// Bright pass for the glow: keeps what is brighter than the threshold and fades the rest to
// nothing over a short ramp, so the glow has no hard edge where the threshold cuts.
#ifdef GL_ES
precision mediump float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;

const float threshold = 0.6;
const float ramp = 0.15;

void main() {
    vec4 colour = texture2D(u_texture, v_texCoord);
    // Textures are premultiplied; judge the brightness of the colour itself.
    vec3 straight = colour.a > 0.0 ? colour.rgb / colour.a : vec3(0.0);
    float luminance = dot(straight, vec3(0.299, 0.587, 0.114));
    float keep = smoothstep(threshold - ramp, threshold + ramp, luminance);
    gl_FragColor = v_fragmentColor * colour * keep;
}
