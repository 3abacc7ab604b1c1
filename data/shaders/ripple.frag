uniform sampler2D src1;
uniform sampler2D src2;
varying vec2 tex;
float offset= 0.5 / 512.0;
float damping= 0.85;
void main()
{
 vec2 s1= vec2( offset, offset);
 vec2 s2= vec2(-offset, offset);
 vec2 s3= vec2(-offset,-offset);
 vec2 s4= vec2( offset,-offset);
 
 float c= 
 texture2D(src1, tex+s1).r
 + texture2D(src1, tex+s2).r
 + texture2D(src1, tex+s3).r
 + texture2D(src1, tex+s4).r
 ;
 
 float d= texture2D(src2, tex).r;
 c= ( c*0.50 - d ) * damping;
 
 gl_FragColor = vec4(c, c, c, 1.0);
}
