#pragma once
// For sanitizer builds: Mesa's GL drivers keep state that the leak checker
// can only see while their libraries stay loaded, and glvnd unloads them
// before the check at exit, which turns reachable driver memory into
// unnamed "leaks". Keeping them resident leaves only the game's own leaks.

namespace qvx {

void KeepGraphicsDriversLoaded();

} // namespace qvx
