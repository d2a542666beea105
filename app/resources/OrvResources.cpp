// The library's content is its Qt resources (images and translation
// catalogues; see CMakeLists.txt), which Qt links into every program that uses
// the library. This file gives the static library its one translation unit.
