# The acknowledgements: the packages listed in `listing` (rows `Listed{"name", "package", "licence", kind}`)
# and the common licences it titles (rows `Common{"short name", "title"}`). At configure time each
# package's installed version is read and its copyright file found; a package that is not installed, or
# has no copyright file, stops the configuration with its name. The common licences the copyright files
# refer to (/usr/share/common-licenses/<name>) join them. At build time the texts are copied into
# <binary dir>/acknowledgements/Acknowledgements/ and digested into the table `generatedSource`;
# `textsVariable` receives the copied files, for a resource.
function(quorvel_gather_acknowledgements listing generatedSource textsVariable)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${listing}")
  # A package installed or upgraded changes the versions and texts.
  if(EXISTS /var/lib/dpkg/status)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS /var/lib/dpkg/status)
  endif()
  file(STRINGS "${listing}" listedRows REGEX "^ *Listed{\"")
  file(STRINGS "${listing}" commonRows REGEX "^ *Common{\"")
  set(knownCommon "")
  foreach(row IN LISTS commonRows)
    string(REGEX MATCH "Common{\"([^\"]+)\"" _ "${row}")
    list(APPEND knownCommon "${CMAKE_MATCH_1}")
  endforeach()

  set(folder "${CMAKE_CURRENT_BINARY_DIR}/acknowledgements/Acknowledgements")
  set(manifest "")
  set(sources "")
  set(texts "")
  set(named "")
  foreach(row IN LISTS listedRows)
    string(REGEX MATCH "Listed{\"[^\"]+\", \"([^\"]+)\"" _ "${row}")
    set(package "${CMAKE_MATCH_1}")
    execute_process(COMMAND dpkg-query -W "-f=\${Version}" "${package}"
                    OUTPUT_VARIABLE version RESULT_VARIABLE failed ERROR_QUIET)
    if(failed OR version STREQUAL "")
      message(FATAL_ERROR "Acknowledgements: the package ${package} is not installed")
    endif()
    set(copyright "/usr/share/doc/${package}/copyright")
    if(NOT EXISTS "${copyright}")
      message(FATAL_ERROR "Acknowledgements: the package ${package} has no ${copyright}")
    endif()
    file(STRINGS "${copyright}" references REGEX "/usr/share/common-licenses/")
    foreach(line IN LISTS references)
      string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]" found "${line}")
      foreach(path IN LISTS found)
        string(REPLACE "/usr/share/common-licenses/" "" name "${path}")
        if(NOT name IN_LIST knownCommon)
          message(FATAL_ERROR "Acknowledgements: ${package} refers to the common licence ${name}, "
                              "which ${listing} does not title")
        endif()
        list(APPEND named "${name}")
      endforeach()
    endforeach()
    string(APPEND manifest "${package}|${version}|${package}.txt|${copyright}\n")
    list(APPEND sources "${copyright}")
    list(APPEND texts "${folder}/${package}.txt")
  endforeach()
  # Once each, in the order of the listing.
  foreach(name IN LISTS knownCommon)
    if(NOT name IN_LIST named)
      continue()
    endif()
    set(text "/usr/share/common-licenses/${name}")
    if(NOT EXISTS "${text}")
      message(FATAL_ERROR "Acknowledgements: the common licence ${name} is missing from /usr/share/common-licenses")
    endif()
    string(APPEND manifest "${name}||${name}.txt|${text}\n")
    list(APPEND sources "${text}")
    list(APPEND texts "${folder}/${name}.txt")
  endforeach()

  set(manifestFile "${CMAKE_CURRENT_BINARY_DIR}/acknowledgements/manifest.txt")
  file(CONFIGURE OUTPUT "${manifestFile}" CONTENT "${manifest}")
  add_custom_command(
    OUTPUT "${generatedSource}" ${texts}
    COMMAND "${CMAKE_COMMAND}" "-DMANIFEST=${manifestFile}" "-DFOLDER=${folder}" "-DOUTPUT=${generatedSource}"
            -P "${PROJECT_SOURCE_DIR}/cmake/GatherLicenceFiles.cmake"
    DEPENDS "${manifestFile}" ${sources} "${PROJECT_SOURCE_DIR}/cmake/GatherLicenceFiles.cmake"
    COMMENT "Gathering the licence texts"
    VERBATIM)
  set(${textsVariable} ${texts} PARENT_SCOPE)
endfunction()
