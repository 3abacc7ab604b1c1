 varying vec3 normal;
varying vec3 hit;
void main()
{
 vec4 wpos= gl_ModelViewProjectionMatrix * gl_Vertex;
gl_Position= wpos;
hit= gl_Vertex.xyz;
normal= gl_Normal;
gl_FrontColor = vec4(1,1,1,1);
}
