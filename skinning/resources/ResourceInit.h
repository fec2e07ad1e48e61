// The resources of this library (the built-in skin archive and the string tables) are
// compiled into it. Registering them is done on first use by the functions that read
// them; calling this earlier is harmless and allowed any number of times.
#pragma once

void InitSkinResources();
