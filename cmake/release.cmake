# The archive people download, remade whenever the program or the sample pack changes:
#   ${CMAKE_BINARY_DIR}/release/perchling-<version>-win64.zip
# scripts/package copies it to dist/; the e2e run of the release unpacks it.
find_program(PERCHLING_STRIP NAMES x86_64-w64-mingw32-strip strip REQUIRED)
set(PERCHLING_RELEASE_ZIP
  ${CMAKE_BINARY_DIR}/release/perchling-${PROJECT_VERSION}-win64.zip)
set(release_guides ${PROJECT_SOURCE_DIR}/docs/guide-en.md ${PROJECT_SOURCE_DIR}/docs/guide-ja.md)
set(guide_arguments)
foreach(guide IN LISTS release_guides)
  list(APPEND guide_arguments --guide ${guide})
endforeach()
add_custom_command(OUTPUT ${PERCHLING_RELEASE_ZIP}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/make_release.py
    --version ${PROJECT_VERSION} --exe $<TARGET_FILE:perchling> --pack ${PERCHLING_SAMPLE_PACK_DIR}
    ${guide_arguments} --strip ${PERCHLING_STRIP} --out ${PERCHLING_RELEASE_ZIP}
  DEPENDS perchling perchling_sample_pack ${PERCHLING_SAMPLE_PACK_FILES} ${release_guides}
    ${PROJECT_SOURCE_DIR}/tools/make_release.py ${PROJECT_SOURCE_DIR}/tools/pe_image.py
  COMMENT "Release archive perchling-${PROJECT_VERSION}-win64.zip" VERBATIM)
add_custom_target(perchling_release ALL DEPENDS ${PERCHLING_RELEASE_ZIP})

include(${CMAKE_CURRENT_LIST_DIR}/installer.cmake)
