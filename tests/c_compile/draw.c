/*
 * draw.c - prints the compiled-in font THISFONT on standard output as a text
 * font file: the header members one per line, then every character that lies
 * inside the form as rows of "X" and "." cells between its heading and
 * "endchar", so that the compiled data can be compared with a text font.
 */
#include <stdio.h>

#include "portab.h"
#include "fontdef.h"

extern struct font_head THISFONT;

#define ABSENT 0xFFFFu

static unsigned offset_of(const struct font_head *font, unsigned code)
{
    return font->off_table[code - font->first_ade];
}

/* A character reaches from its own offset to the next present one; the last
 * present character has no width when the end entry is absent. */
static unsigned width_of(const struct font_head *font, unsigned code)
{
    unsigned next;
    for (next = code + 1; next <= font->last_ade + 1u; ++next) {
        if (offset_of(font, next) != ABSENT)
            return (offset_of(font, next) - offset_of(font, code)) & 0xFFFFu;
    }
    return 0;
}

/* The form is held as big-endian words: an even byte of a row is the high
 * half of its word, an odd byte the low half. */
static int pixel(const struct font_head *font, unsigned row, unsigned column)
{
    unsigned long at = (unsigned long)row * font->form_width + column / 8;
    unsigned word = font->dat_table[at / 2];
    unsigned byte = at % 2 == 0 ? word >> 8 : word & 0xFFu;
    return (byte & (0x80u >> column % 8)) != 0;
}

static void print_name(const struct font_head *font)
{
    int i;
    for (i = 0; i < 32 && font->name[i] != 0; ++i) {
        unsigned byte = (UBYTE)font->name[i];
        if (byte >= 0x20 && byte <= 0x7E && byte != '\\' && byte != '"')
            putchar((int)byte);
        else
            printf("\\%03o", byte);
    }
}

static void print_header(const struct font_head *font)
{
    printf("GDOSFONT\nversion 1.0\n");
    printf("font_id %u\n", (unsigned)(int)font->font_id);
    printf("point %u\n", (unsigned)(int)font->point);
    printf("name \"");
    print_name(font);
    printf("\"\n");
    printf("first_ade %u\n", (unsigned)font->first_ade);
    printf("last_ade %u\n", (unsigned)font->last_ade);
    printf("top %u\n", (unsigned)font->top);
    printf("ascent %u\n", (unsigned)font->ascent);
    printf("half %u\n", (unsigned)font->half);
    printf("descent %u\n", (unsigned)font->descent);
    printf("bottom %u\n", (unsigned)font->bottom);
    printf("max_char_width %u\n", (unsigned)font->max_char_width);
    printf("max_cell_width %u\n", (unsigned)font->max_cell_width);
    printf("left_offset %u\n", (unsigned)font->left_offset);
    printf("right_offset %u\n", (unsigned)font->right_offset);
    printf("thicken %u\n", (unsigned)font->thicken);
    printf("ul_size %u\n", (unsigned)font->ul_size);
    printf("lighten 0x%04x\n", (unsigned)font->lighten);
    printf("skew 0x%04x\n", (unsigned)font->skew);
    printf("flags 0x%02x\n", (unsigned)font->flags);
    printf("form_height %u\n", (unsigned)font->form_height);
}

static void print_heading(unsigned code)
{
    if (code < 0x20 || code > 0x7E)
        printf("char 0x%02x\n", code);
    else if (code == '\\' || code == '\'')
        printf("char '\\%c'\n", (int)code);
    else
        printf("char '%c'\n", (int)code);
}

int main(void)
{
    const struct font_head *font = &THISFONT;
    unsigned code, row, k;

    print_header(font);
    for (code = font->first_ade; code <= font->last_ade; ++code) {
        unsigned off = offset_of(font, code);
        unsigned width = width_of(font, code);
        if (off == ABSENT || off + width > 8u * font->form_width)
            continue;
        print_heading(code);
        for (row = 0; row < font->form_height; ++row) {
            for (k = 0; k < width; ++k)
                putchar(pixel(font, row, off + k) ? 'X' : '.');
            putchar('\n');
        }
        printf("endchar\n");
    }
    printf("endfont\n");
    return 0;
}
