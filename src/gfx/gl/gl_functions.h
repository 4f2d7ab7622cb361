// The OpenGL entry points the backend uses, loaded from the context.
#pragma once

#include <GL/glcorearb.h>

namespace gfx::gl {

// The single list of entry points, each written as X(pointer type, member name), with the
// glcorearb.h pointer type for that function and the name without its gl prefix. Any macro passed
// as X is expanded once per entry, in this order. Every expansion, the member declarations below
// among them, therefore covers the same set, and an entry added here reaches each of them at once.
#define BF_GL_FUNCTIONS(X)                                              \
    X(PFNGLGETSTRINGPROC, GetString)                                    \
    X(PFNGLGETERRORPROC, GetError)                                      \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                          \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                  \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                            \
    X(PFNGLTEXIMAGE3DPROC, TexImage3D)                                  \
    X(PFNGLTEXSUBIMAGE3DPROC, TexSubImage3D)                            \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                            \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                  \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                            \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                  \
    X(PFNGLBUFFERDATAPROC, BufferData)                                  \
    X(PFNGLMAPBUFFERRANGEPROC, MapBufferRange)                          \
    X(PFNGLUNMAPBUFFERPROC, UnmapBuffer)                                \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                        \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                  \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                        \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)        \
    X(PFNGLCREATESHADERPROC, CreateShader)                              \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                              \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                            \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                      \
    X(PFNGLDELETESHADERPROC, DeleteShader)                              \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                            \
    X(PFNGLATTACHSHADERPROC, AttachShader)                              \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                  \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                              \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                    \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                            \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                  \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                  \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                    \
    X(PFNGLENABLEPROC, Enable)                                          \
    X(PFNGLDISABLEPROC, Disable)                                        \
    X(PFNGLBLENDFUNCPROC, BlendFunc)                                    \
    X(PFNGLSCISSORPROC, Scissor)                                        \
    X(PFNGLVIEWPORTPROC, Viewport)                                      \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                  \
    X(PFNGLCLEARPROC, Clear)                                            \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                              \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                  \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                        \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                  \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                        \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)              \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)          \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                        \
    X(PFNGLGENSAMPLERSPROC, GenSamplers)                                \
    X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                          \
    X(PFNGLBINDSAMPLERPROC, BindSampler)                                \
    X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)                    \
    X(PFNGLFLUSHPROC, Flush)                                            \
    X(PFNGLFINISHPROC, Finish)

// Holds one function pointer per listed entry, every one null until something assigns it, so a
// null member means that entry was never set. GetGraphicsResetStatus stands outside the list: code
// that expands BF_GL_FUNCTIONS to go over the entries does not reach it, and its users have to
// take null as the driver not offering it.
struct Functions {
// The X used for the members: each entry becomes a pointer of the listed type initialised to
// nullptr. It is undefined straight after use, so the name stays free for other expansions of the
// list.
#define BF_GL_DECLARE(type, name) type name = nullptr;
    // Expands to one member per entry in list order. For example, X(PFNGLGETSTRINGPROC, GetString)
    // becomes PFNGLGETSTRINGPROC GetString = nullptr;, and Finish, the last entry, comes right
    // before the optional member.
    BF_GL_FUNCTIONS(BF_GL_DECLARE)
#undef BF_GL_DECLARE
    // Optional: reports a context reset where the driver supports it.
    PFNGLGETGRAPHICSRESETSTATUSPROC GetGraphicsResetStatus = nullptr;
};

}  // namespace gfx::gl
