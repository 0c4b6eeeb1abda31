// The fuzz build binds no fighter classes: they need the whole game. Chunks
// still load and run through the same sandboxed loader.
#include "common/LuaBindingFighters.h"

namespace lua_fighters {

void registerClasses(lua_State*) {}

}  // namespace lua_fighters
