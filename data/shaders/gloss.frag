uniform sampler2D map1;
uniform sampler2D map2;
uniform vec3 lightcolor;
uniform float gloss;
varying vec2 uv1;
varying vec2 uv2;
void main() {
float i= pow(texture2D(map1, uv1).a, gloss);
vec3 col= lightcolor * i * 2.0;
col*= texture2D(map2, uv2).r;
gl_FragColor = vec4(col, 1.0);
}
