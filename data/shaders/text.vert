varying vec2 fontUV;
varying vec2 backUV;

void main()
{
	vec4 pos= gl_ModelViewProjectionMatrix * gl_Vertex;
	fontUV= gl_MultiTexCoord0.xy;
//   backUV= ((pos.xy+gl_Vertex.xy*gl_Color.a) / pos.z) * 0.5f * (1.0 - gl_Color.a*0.1) + vec2(0.5, 0.5) ;// (gl_Vertex.xy * gl_Color.a * 0.001f);
   backUV= ((pos.xy-gl_Vertex.xy*0.5) / pos.z) * 0.5 + vec2(0.5, 0.5) ;// (gl_Vertex.xy * gl_Color.a * 0.001f);
   gl_Position= pos;
	gl_FrontColor= gl_Color;
}


