/*
 * fontdef.h - the header of a compiled-in font, with its members in the
 * order in which generated font sources initialise them, and the flag bits.
 */
#ifndef FONTDEF_H
#define FONTDEF_H

#include "portab.h"

#define F_DEFAULT 0x0001   /* the system's default font */
#define F_STDFORM 0x0004   /* form words in big-endian order */
#define F_MONOSPACE 0x0008 /* every character of one width */

struct font_head {
    WORD font_id;
    WORD point;
    BYTE name[32];
    UWORD first_ade;
    UWORD last_ade;
    UWORD top;
    UWORD ascent;
    UWORD half;
    UWORD descent;
    UWORD bottom;
    UWORD max_char_width;
    UWORD max_cell_width;
    UWORD left_offset;
    UWORD right_offset;
    UWORD thicken;
    UWORD ul_size;
    UWORD lighten;
    UWORD skew;
    UWORD flags;
    UBYTE *hor_table;
    UWORD *off_table; /* one entry per code first_ade .. last_ade + 1 */
    UWORD *dat_table; /* the form, row after row, as big-endian words */
    UWORD form_width; /* bytes per form row */
    UWORD form_height;
    struct font_head *next_font;
    UWORD next_seg;
};

#endif
