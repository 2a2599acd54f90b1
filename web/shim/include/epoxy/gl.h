#pragma once
// The web build's stand-in for libepoxy: WebGL 2 is OpenGL ES 3.0, reached through emscripten's GLES3
// headers with no function loader. The renderer draws through these the same calls it makes on desktop.
//
// One difference of WebGL 2 is bridged here: it has no texture swizzle (GL_TEXTURE_SWIZZLE_*), which the
// renderer sets on one-channel (GL_R8) textures such as the glyph atlas so that they sample as
// (1, 1, 1, value). In the web build such a texture is uploaded as luminance-alpha (255, value), which
// samples the same, and the swizzle settings are left out.
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <cstddef>
#include <vector>

// The GL version of the current context times ten: WebGL 2 is OpenGL ES 3.0.
inline int epoxy_gl_version() {
    return 30;
}
// WebGL is never desktop OpenGL.
inline bool epoxy_is_desktop_gl() {
    return false;
}

// glTexImage2D, with one-channel 8-bit images uploaded as luminance-alpha (see above).
inline void mr_webgl_TexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                                GLint border, GLenum format, GLenum type, const void* pixels) {
    if (internalformat == GL_R8 && format == GL_RED && type == GL_UNSIGNED_BYTE && width > 0 && height > 0) {
        const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        std::vector<unsigned char> la;
        if (pixels) {
            // Rows of the source are packed (the renderer sets GL_UNPACK_ALIGNMENT 1 for them), and so are
            // the two-byte rows made here.
            la.resize(count * 2);
            const auto* src = static_cast<const unsigned char*>(pixels);
            for (size_t i = 0; i < count; ++i) {
                la[2 * i] = 255;
                la[2 * i + 1] = src[i];
            }
        }
        GLint alignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(target, level, GL_LUMINANCE_ALPHA, width, height, border, GL_LUMINANCE_ALPHA,
                     GL_UNSIGNED_BYTE, pixels ? la.data() : nullptr);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        return;
    }
    glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
}

// glTexParameteri without the swizzle settings, which WebGL 2 refuses.
inline void mr_webgl_TexParameteri(GLenum target, GLenum name, GLint value) {
    if (name == GL_TEXTURE_SWIZZLE_R || name == GL_TEXTURE_SWIZZLE_G || name == GL_TEXTURE_SWIZZLE_B ||
        name == GL_TEXTURE_SWIZZLE_A)
        return;
    glTexParameteri(target, name, value);
}

#define glTexImage2D mr_webgl_TexImage2D
#define glTexParameteri mr_webgl_TexParameteri
