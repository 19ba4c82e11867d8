# The per-user installer beside the archive, remade from the archive's files whenever it
# changes:
#   ${CMAKE_BINARY_DIR}/release/perchling-<version>-win64.msi
# wixl and msibuild (msitools, installed by scripts/bootstrap) build it from
# installer/perchling.wxs with the custom action library (installer/*.c: the running
# copy, the Run value, the entry in the list of programs). Without them there is no
# installer, and its tests skip.
find_program(PERCHLING_WIXL wixl)
find_program(PERCHLING_MSIBUILD msibuild)
if(NOT PERCHLING_WIXL OR NOT PERCHLING_MSIBUILD)
  message(STATUS "wixl or msibuild not found: no installer (scripts/bootstrap installs them)")
  return()
endif()

add_library(perchling_installer_actions SHARED
  ${PROJECT_SOURCE_DIR}/installer/action_common.c ${PROJECT_SOURCE_DIR}/installer/run_value.c
  ${PROJECT_SOURCE_DIR}/installer/running_copy.c ${PROJECT_SOURCE_DIR}/installer/program_entry.c
  ${PROJECT_SOURCE_DIR}/installer/actions.def)
set_target_properties(perchling_installer_actions PROPERTIES PREFIX "" OUTPUT_NAME perchling-installer
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/installer)
target_link_libraries(perchling_installer_actions PRIVATE msi advapi32 user32)
if(MINGW)
  # msiexec loads it alone: no libgcc DLL beside it.
  target_link_options(perchling_installer_actions PRIVATE -static-libgcc)
endif()

# A target that makes the installer of this build's archive under a version (the tests
# upgrade to another one); ALL after the version puts it into every build.
function(perchling_add_installer target output version)
  add_custom_command(OUTPUT ${output}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/make_installer.py
      --zip ${PERCHLING_RELEASE_ZIP} --version ${version}
      --wxs ${PROJECT_SOURCE_DIR}/installer/perchling.wxs
      --actions $<TARGET_FILE:perchling_installer_actions>
      --icon ${PROJECT_SOURCE_DIR}/resources/perchling.ico --wixl ${PERCHLING_WIXL}
      --msibuild ${PERCHLING_MSIBUILD}
      --out ${output}
    DEPENDS ${PERCHLING_RELEASE_ZIP} perchling_installer_actions
      ${PROJECT_SOURCE_DIR}/installer/perchling.wxs ${PROJECT_SOURCE_DIR}/tools/make_installer.py
      ${PROJECT_SOURCE_DIR}/resources/perchling.ico
    COMMENT "Installer ${output}" VERBATIM)
  add_custom_target(${target} ${ARGN} DEPENDS ${output})
  # The archive is the release target's to make: a generator that would otherwise copy
  # its rule into this target could make it twice at once.
  add_dependencies(${target} perchling_release)
endfunction()

set(PERCHLING_INSTALLER_MSI
  ${CMAKE_BINARY_DIR}/release/perchling-${PROJECT_VERSION}-win64.msi)
perchling_add_installer(perchling_installer ${PERCHLING_INSTALLER_MSI} ${PROJECT_VERSION} ALL)
