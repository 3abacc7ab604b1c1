uniform sampler2D height;
uniform sampler2D background;
varying vec2 tex;
float scale= 0.1;
float smoo= 1.5 / 512.0;
void main() {
 vec2 dx= vec2( smoo, 0 );
 vec2 dy= vec2( 0, smoo );
 vec2 delta;
 delta.x= texture2D(height, tex+dx).r - texture2D(height, tex-dx).r;
 delta.y= texture2D(height, tex+dy).r - texture2D(height, tex-dy).r;
 delta*=scale;
 vec3 c1= texture2D(background, tex - delta).rgb;
 gl_FragColor = vec4(c1, 1.0);
}
