#include "base/array.h"

// Defined here so the class's virtual table lives in one object file.
IDList::~IDList() = default;
