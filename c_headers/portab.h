/*
 * portab.h - fixed-size integer types for code that uses compiled-in fonts:
 * WORD and UWORD are 16 bits, BYTE and UBYTE 8 bits.
 */
#ifndef PORTAB_H
#define PORTAB_H

typedef short WORD;
typedef unsigned short UWORD;
typedef char BYTE;
typedef unsigned char UBYTE;

#endif
