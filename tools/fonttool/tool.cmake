# FreeType renders the glyphs; only this tool needs it.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
target_link_libraries(${tool} PRIVATE PkgConfig::FREETYPE)
