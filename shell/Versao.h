#pragma once
// The program's version: major, minor, revision.
inline constexpr int VersaoPrograma[3] = {1, 6, 8};
