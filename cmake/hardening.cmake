# No library from the program's own folder may ever be loaded in place of a system one:
# users put character packs (*.dll from anywhere) beside the program.
#  - dependent-load flags 0x800 in the image: the libraries the loader resolves for the
#    program come from the system folder (Windows 10 1607 and later);
#  - the system libraries behind the user interface are delay-loaded, so they (and what
#    they load in turn) are first loaded after the entry has narrowed the search to the
#    system folder, on systems that do not read those flags as well;
#  - ASLR with high-entropy addresses and DEP.
# tools/pe_image.py check proves the result on the built image.

# The libraries loaded at the first call rather than at start-up.
set(PERCHLING_DELAY_LOADED user32 gdi32 shell32 comctl32 advapi32 ole32)

function(perchling_harden_executable target)
  if(MSVC)
    set(delayed "")
    foreach(dll ${PERCHLING_DELAY_LOADED})
      list(APPEND delayed /DELAYLOAD:${dll}.dll)
    endforeach()
    target_link_options(${target} PRIVATE /DEPENDENTLOADFLAG:0x800 /DYNAMICBASE /HIGHENTROPYVA
      /NXCOMPAT ${delayed})
    target_link_libraries(${target} PRIVATE delayimp)
  elseif(MINGW)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    set(libraries "")
    foreach(dll ${PERCHLING_DELAY_LOADED})
      find_library(PERCHLING_IMPORT_LIB_${dll} NAMES lib${dll}.a REQUIRED)
      set(output ${CMAKE_BINARY_DIR}/delay-load/lib${dll}_delay.a)
      add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/delay-load
        COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/delay_import_lib.py
          ${CMAKE_NM} ${CMAKE_DLLTOOL} ${PERCHLING_IMPORT_LIB_${dll}} ${dll}.dll ${output}
        DEPENDS ${PROJECT_SOURCE_DIR}/tools/delay_import_lib.py
        VERBATIM)
      list(APPEND libraries ${output})
    endforeach()
    add_custom_target(${target}_delay_libs DEPENDS ${libraries})
    add_dependencies(${target} ${target}_delay_libs)
    # The Win32 layer links them ahead of the ordinary import libraries (through this
    # property of the program it is linked into), so every call goes through the stubs.
    set_property(TARGET ${target} PROPERTY PERCHLING_DELAY_LIBRARIES ${libraries})
    target_link_options(${target} PRIVATE LINKER:--dynamicbase,--high-entropy-va,--nxcompat)
    # This linker does not point the load-configuration directory at the program's record
    # (src/platform/win32/load_config.cpp) by itself.
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/pe_image.py
        link-load-config $<TARGET_FILE:${target}>
      VERBATIM)
  endif()
endfunction()
