#include "music/xm_loader.h"

#include "music/byte_cursor.h"
#include "music/module.h"

bool loadModule(ByteCursor&, Module&) { return false; }
