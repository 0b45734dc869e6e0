# SPDX-License-Identifier: MIT
# The distribution's usual hardening, on by default (GAME_HARDENING): stack protector, FORTIFY
# in optimised builds, control-flow protection (CET) where the compiler has it, full RELRO with
# BIND_NOW. PIE comes from CMAKE_POSITION_INDEPENDENT_CODE and the toolchain's default (Debian's
# GCC and clang link PIE). The flags go before CFLAGS, CXXFLAGS and LDFLAGS from the environment,
# so a packager's own choices come later on the command line and win; FORTIFY is left to them
# when they name it (two different -D_FORTIFY_SOURCE values would warn).
include(CheckCXXCompilerFlag)

if(NOT GAME_HARDENING)
    return()
endif()

set(_harden_compile "")
check_cxx_compiler_flag(-fstack-protector-strong GAME_HAS_STACK_PROTECTOR_STRONG)
if(GAME_HAS_STACK_PROTECTOR_STRONG)
    string(APPEND _harden_compile " -fstack-protector-strong")
endif()
check_cxx_compiler_flag(-fstack-clash-protection GAME_HAS_STACK_CLASH_PROTECTION)
if(GAME_HAS_STACK_CLASH_PROTECTION)
    string(APPEND _harden_compile " -fstack-clash-protection")
endif()
check_cxx_compiler_flag(-fcf-protection GAME_HAS_CF_PROTECTION)
if(GAME_HAS_CF_PROTECTION)
    string(APPEND _harden_compile " -fcf-protection")
endif()
foreach(_lang C CXX)
    set(CMAKE_${_lang}_FLAGS "${_harden_compile} ${CMAKE_${_lang}_FLAGS}")
endforeach()
foreach(_kind EXE SHARED MODULE)
    set(CMAKE_${_kind}_LINKER_FLAGS "-Wl,-z,relro -Wl,-z,now ${CMAKE_${_kind}_LINKER_FLAGS}")
endforeach()

# glibc's checked string and memory functions need optimisation (at -O0 its headers warn, which
# -Werror would make fatal), and the sanitizers want the plain functions, which they intercept.
if(GAME_SANITIZE OR GAME_FUZZ)
    add_compile_options(-U_FORTIFY_SOURCE)
elseif(NOT "${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS}" MATCHES "_FORTIFY_SOURCE")
    add_compile_options($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
endif()
