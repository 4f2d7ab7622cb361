// The DDraw module: its function table is assembled from the parts of the
// graphics subsystem.
#include "gfx/ddraw_parts.h"
#include "script/engine_modules.h"

namespace script {

namespace {

// The module's docstring: what it does, and what every output and fill
// mode draws (the reference shows it above the functions).
bool AddDDrawDoc(PyObject* module) {
    // PyModule_SetDocString returns 0 on success, which the adder reports as true; any other
    // result becomes false. The text becomes the module's __doc__.
    return PyModule_SetDocString(module,
        "Drawing on the 800 x 600 frame: pages (images with named frames or a font), fills, the transform "
        "and clip stacks, custom images and Flash pages. Coordinates are frame pixels, y down; colours are "
        "32-bit ARGB (DDraw.RGB, DDraw.RGBA).\n"
        "\n"
        "Output modes (the mode argument) of page, frame and text drawing, with the colour (the colour argument, 0xAARRGGBB):\n"
        "\n"
        "| Mode | What it draws |\n"
        "|---|---|\n"
        "| `OModeCopy` (0) | the image replaces the pixels, transparent texels included; colour unused |\n"
        "| `OModeAlpha` (1) | the image blended by its alpha (alpha 0 skipped); colour unused |\n"
        "| `OModeMult` (2) | the pixels multiplied by the image (darkens); not drawn without colour modulation |\n"
        "| `OModeMultOrAlpha` (3) | OModeMult, or OModeAlpha where the display cannot modulate |\n"
        "| `OModeAdd` (4) | the image added to the pixels (glows); not drawn without additive blending |\n"
        "| `OModeAddOrAlpha` (5) | OModeAdd, or OModeAlpha without additive blending |\n"
        "| `OModeAlphaColor` (6) | the image's shape in the colour (a silhouette), alpha = image alpha x colour alpha |\n"
        "| `OModeAlphaColorOrAlpha` (7) | OModeAlphaColor, or OModeAlpha where the display cannot modulate |\n"
        "| `OModeAddColor` (8) | the image times the colour, added |\n"
        "| `OModeAlphaAlphaMult` (9) | the image blended by its alpha times the colour's low byte (0-255: a fade) |\n"
        "| `OModeImgAlphaMixColorAdd` (10) | the colour added where the image is not transparent |\n"
        "| `OModeColorMultAlpha` (11) | the image times the colour (a tint; text in a colour), blended by alpha x colour alpha; colour 0 draws nothing |\n"
        "| `OModeValMultAlpha` (12) | as 11 with a grey value 0-255 as the colour |\n"
        "| `OModeColorMultAdd` (13) | the image times the colour, weighted by its alpha, added |\n"
        "| `OModeValMultAdd` (14) | as 13 with a grey value 0-255 as the colour |\n"
        "\n"
        "A page's default mode is OModeAlpha when it has transparency (fonts, seqtool pages), else OModeCopy.\n"
        "\n"
        "Fill modes (mode of RectFill):\n"
        "\n"
        "| Mode | What it fills |\n"
        "|---|---|\n"
        "| `FModeCopy` (0) | the colour replaces the pixels |\n"
        "| `FModeAdd` (1) | the colour is added (black draws nothing) |\n"
        "| `FModeMult` (2) | the pixels are multiplied by the colour (black draws nothing) |\n"
        "| `FModeAlpha` (3) | the colour is blended by its alpha (alpha 0 draws nothing) |") == 0;
}

}  // namespace

EngineModule& DDrawModule() {
    // Built once, on the first call, as a function-local static; every later call returns the same
    // description. Each entry pairs a method table with a function that adds constants, types or
    // the docstring, and either half may be null. The custom image type and the docstring come
    // without methods.
    static EngineModule m("DDraw", {
        {kDDrawStateMethods, AddDDrawStateConstants},
        {kDDrawShapeMethods, AddDDrawShapeConstants},
        {kDDrawPageMethods, AddDDrawPageTypes},
        {kDDrawFontMethods, nullptr},
        {kDDrawTargetMethods, nullptr},
        {nullptr, AddDDrawCustImgType},
        {kDDrawSwfPageMethods, AddDDrawSwfPageType},
        {nullptr, AddDDrawDoc},
    });
    // The static lives until the program exits, so the returned reference stays valid for every
    // caller.
    return m;
}

}  // namespace script
