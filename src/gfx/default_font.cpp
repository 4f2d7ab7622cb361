// The engine's built-in face: the font file is linked into the program as
// bytes at build time (BF_DEFAULT_FONT_FILE, DejaVu Sans from the build
// machine's fonts-dejavu-core), so games need no font of their own and the
// engine needs no font installed where it runs.
#ifndef BF_DEFAULT_FONT_FILE
#error "BF_DEFAULT_FONT_FILE must name the built-in font file"
#endif

__asm__(".section .rodata\n"
        ".global bf_default_font\n"
        ".type bf_default_font, @object\n"
        ".balign 16\n"
        "bf_default_font:\n"
        ".incbin \"" BF_DEFAULT_FONT_FILE "\"\n"
        ".global bf_default_font_end\n"
        ".type bf_default_font_end, @object\n"
        "bf_default_font_end:\n"
        ".byte 0\n"
        ".previous\n");
