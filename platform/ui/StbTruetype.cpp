// The one translation unit that holds stb_rect_pack and stb_truetype (the UI's font baking).
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
