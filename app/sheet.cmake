# sitefall_sheet: the contact sheet of the generated content, every weapon model and effect in
# one grid, or one weapon's first-person view:
#   sitefall_sheet --screenshot sheet.png          sitefall_sheet --view AK47 --screenshot ak.png
add_executable(sitefall_sheet ${CMAKE_CURRENT_SOURCE_DIR}/sheet_main.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ContactSheet.cpp)
target_compile_options(sitefall_sheet PRIVATE ${SITEFALL_WARNINGS})
target_link_libraries(sitefall_sheet PRIVATE sitefall_app sitefall_content sitefall_effects
  CLI11::CLI11)
