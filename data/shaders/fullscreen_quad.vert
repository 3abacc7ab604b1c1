 varying vec2 tex;
void main()
{
gl_Position= gl_ModelViewProjectionMatrix * gl_Vertex;
tex= gl_MultiTexCoord0.xy;
gl_FrontColor = vec4(1,1,1,1);
}
