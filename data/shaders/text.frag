uniform sampler2D fontMap;
uniform sampler2D backMap;

varying vec2 fontUV;
varying vec2 backUV;

void main()
{
   float font= texture2D(fontMap, fontUV).r;
   vec3 back= texture2D(backMap, backUV).rgb;

//   gl_FragColor = (gl_Color + back) * font * gl_Color.a;
   vec3 color= (back * 1.5 * gl_Color.a + gl_Color.rrr) * font;
   gl_FragColor = vec4(color, gl_Color.a);
}

