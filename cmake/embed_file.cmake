# Script mode: writes OUTPUT, a C++ source holding the bytes of INPUT as embedded::SYMBOL.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}
"#include \"embedded/data.h\"\n\nnamespace {\nconst unsigned char kBytes[] = {\n${bytes}0x00};\n}\n\n"
"namespace embedded {\nextern const Blob ${SYMBOL} = {kBytes, ${size}};\n}\n")
