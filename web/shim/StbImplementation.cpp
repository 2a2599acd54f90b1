// The image reader and writer (stb_image, stb_image_write) compiled into the web build; the desktop build
// links Debian's libstb, which carries the same code.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
