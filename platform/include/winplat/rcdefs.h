/* Constants shared by resource scripts (.rc) and C++ code. Only #define lines: the resource
   compiler's preprocessor reads this file too. */
#ifndef ZPLAT_RCDEFS_H
#define ZPLAT_RCDEFS_H

/* Version resources */
#define VS_FF_DEBUG 0x1L
#define VS_FFI_FILEFLAGSMASK 0x3FL
#define VOS_NT_WINDOWS32 0x40004L
#define VFT_APP 0x1L
#define VFT_DLL 0x2L
#define VFT2_UNKNOWN 0x0L

/* Zuntar driver set version, shown in every module's version resource */
#define ZUNTAR_VER_MAJOR 1
#define ZUNTAR_VER_MINOR 0
#define ZUNTAR_VER_BUILD 0
#define ZUNTAR_VER_REVISION 0
#define ZUNTAR_VER_TEXT "1.0.0.0"

#endif
