# The installed Windows program's folder, laid out in bin/ beside the host program and the editor
# library (docs/windows.md):
#
#   pavlune.exe, qt.conf
#   data/pavlune_app.dll and the DLLs it imports: Qt's, QCoro's, libyaml's, the MinGW runtime
#   data/plugins/<kind>/*.dll   the platform, style, image-format and TLS plug-ins
#   data/translations/qt_pt_BR.qm
#
# Every DLL is shipped stripped of its symbols and debug sections (a third of the size; the
# runtime's libstdc++ goes from 24 MB to 2 MB). The editor library as linked, with its symbols,
# stays in unstripped/ for reading crash addresses (the sections keep their addresses).
# The fonts and pictures the editor shows are built into the library as Qt resources.
# `cmake --build <dir> --target pavlune_windows_zip` packs the folder into pavlune-windows.zip.

set(kit ${QT6_INSTALL_PREFIX})
set(program ${CMAKE_BINARY_DIR}/bin)
set(data ${program}/data)

# The DLLs the editor library and its plug-ins import (Qt Concurrent is used through its
# headers only, and QCoro's network part not at all: neither is shipped).
set(dlls)
foreach(module Core Gui Widgets Network)
  list(APPEND dlls ${kit}/bin/Qt6${module}.dll)
endforeach()
file(GLOB kit_libraries ${kit}/bin/libQCoro6Core.dll ${kit}/bin/libyaml*.dll)
list(APPEND dlls ${kit_libraries} ${kit}/bin/libstdc++-6.dll ${kit}/bin/libgcc_s_seh-1.dll
  ${kit}/bin/libwinpthread-1.dll)

set(plugins
  platforms/qwindows.dll
  styles/qwindowsvistastyle.dll
  imageformats/qgif.dll imageformats/qico.dll imageformats/qjpeg.dll
  tls/qschannelbackend.dll tls/qcertonlybackend.dll)

# Qt's own texts in Brazilian Portuguese, from this machine's Qt translations (the catalogue
# names the module catalogues beside it, which are copied too).
find_file(PAVLUNE_QT_PT_BR qt_pt_BR.qm PATHS /usr/share/qt6/translations NO_DEFAULT_PATH
  NO_CMAKE_FIND_ROOT_PATH)

# pavlune_ship(SOURCE FOLDER): SOURCE into FOLDER, stripped (copied where no strip is found),
# again whenever SOURCE changes; the file joins `shipped`.
set(shipped)
function(pavlune_ship source folder)
  if(TARGET ${source})
    get_target_property(name ${source} OUTPUT_NAME)
    set(name ${name}${CMAKE_SHARED_LIBRARY_SUFFIX})
    set(from $<TARGET_FILE:${source}>)
  else()
    get_filename_component(name ${source} NAME)
    set(from ${source})
  endif()
  if(CMAKE_STRIP)
    set(make ${CMAKE_STRIP} --strip-unneeded -o ${folder}/${name} ${from})
  else()
    set(make ${CMAKE_COMMAND} -E copy ${from} ${folder}/${name})
  endif()
  add_custom_command(OUTPUT ${folder}/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${make}
    DEPENDS ${source} VERBATIM)
  set(shipped ${shipped} ${folder}/${name} PARENT_SCOPE)
endfunction()

pavlune_ship(pavlune_application ${data})

set(commands)
# Built on Windows against another Qt, windeployqt lays out what the kit would give here.
if(CMAKE_CROSSCOMPILING)
  set(missing FATAL_ERROR)
else()
  set(missing WARNING)
endif()
foreach(dll ${dlls})
  if(NOT EXISTS ${dll})
    message(${missing} "The Windows kit has no ${dll} (scripts/windows-kit builds it)")
    continue()
  endif()
  pavlune_ship(${dll} ${data})
endforeach()
foreach(plugin ${plugins})
  if(NOT EXISTS ${kit}/plugins/${plugin})
    message(${missing} "The Windows kit has no plug-in ${plugin} (scripts/windows-kit builds it)")
    continue()
  endif()
  get_filename_component(kind ${plugin} DIRECTORY)
  pavlune_ship(${kit}/plugins/${plugin} ${data}/plugins/${kind})
endforeach()
# The zip holds exactly the files laid out here, whatever else an older build left in bin/.
set(packed pavlune.exe qt.conf)
foreach(file ${shipped})
  file(RELATIVE_PATH relative ${program} ${file})
  list(APPEND packed ${relative})
endforeach()
if(PAVLUNE_QT_PT_BR)
  list(APPEND packed data/translations/qt_pt_BR.qm data/translations/qtbase_pt_BR.qm)
  list(APPEND commands
    COMMAND ${CMAKE_COMMAND} -E make_directory ${data}/translations
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PAVLUNE_QT_PT_BR}
      /usr/share/qt6/translations/qtbase_pt_BR.qm ${data}/translations/)
else()
  message(WARNING "qt_pt_BR.qm is missing (qt6-translations-l10n): Qt's own texts stay English")
endif()

file(WRITE ${CMAKE_BINARY_DIR}/qt.conf
  "[Paths]\nPrefix = .\nPlugins = data/plugins\nTranslations = data/translations\n")
list(APPEND commands
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_BINARY_DIR}/qt.conf ${program}/)

add_custom_target(pavlune_windows_program ALL ${commands}
  DEPENDS pavlune_host ${shipped}
  COMMENT "Laying out the Windows program in bin/")

add_custom_target(pavlune_windows_zip
  COMMAND ${CMAKE_COMMAND} -E rm -f ${CMAKE_BINARY_DIR}/pavlune-windows.zip
  COMMAND ${CMAKE_COMMAND} -E chdir ${program}
    ${CMAKE_COMMAND} -E tar cf ${CMAKE_BINARY_DIR}/pavlune-windows.zip --format=zip
    ${packed}
  DEPENDS pavlune_windows_program
  COMMENT "Packing the Windows program into pavlune-windows.zip")
