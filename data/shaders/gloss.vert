 varying vec2 uv1;
varying vec2 uv2;
void main()
{
gl_Position= gl_ModelViewProjectionMatrix * gl_Vertex;
uv1= gl_MultiTexCoord0.st;
uv2= gl_MultiTexCoord1.st;
gl_FrontColor = vec4(1,1,1,1);
}
