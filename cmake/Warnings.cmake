# SPDX-License-Identifier: MIT
# Warning flags for our own targets. Call game_warnings(target) on every target we write.
function(game_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                             -Wno-sign-conversion -Wnon-virtual-dtor)
    # NOTE: GCC 12's flow-based string and buffer warnings misfire inside libstdc++'s vector and
    # string code once optimisation inlines it (GCC bugs 105329, 105651); they stay off.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-stringop-overflow -Wno-restrict)
    endif()
    if(GAME_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
