# Writes the page: index.html with the invitation's words in place of its marker.
# -DPAGE=<index.html> -DOUT=<the built page> -DWORDS=<the command that writes the words>
execute_process(COMMAND ${WORDS} OUTPUT_VARIABLE words COMMAND_ERROR_IS_FATAL ANY)
file(READ ${PAGE} page)
string(REPLACE "<!-- the invitation's words -->" "${words}" page "${page}")
file(WRITE ${OUT} "${page}")
