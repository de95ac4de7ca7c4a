# Fails when a command-line program needs, directly or through its libraries, a Qt library
# for pictures or windows: pluviar-cli, the trainer and the data tools run on servers
# without a display, and a GUI library among their dependencies would make them install
# (and load) what they never use.
#
#   cmake -DPROGRAMAS=a,b -P DependenciasProgramas.cmake

string(REPLACE "," ";" PROGRAMAS "${PROGRAMAS}")
if(NOT PROGRAMAS)
  message(FATAL_ERROR "PROGRAMAS vazio")
endif()
set(proibidas "libQt6Gui" "libQt6Widgets" "libQt6PrintSupport" "libQt6Help" "libQt6Charts" "libQt6OpenGL"
              "libGL" "libEGL" "libxcb")
foreach(programa IN LISTS PROGRAMAS)
  file(GET_RUNTIME_DEPENDENCIES EXECUTABLES "${programa}" RESOLVED_DEPENDENCIES_VAR resolvidas
       UNRESOLVED_DEPENDENCIES_VAR naoResolvidas)
  if(naoResolvidas)
    message(FATAL_ERROR "${programa}: dependências não encontradas: ${naoResolvidas}")
  endif()
  foreach(dependencia IN LISTS resolvidas)
    get_filename_component(nome "${dependencia}" NAME)
    foreach(proibida IN LISTS proibidas)
      if(nome MATCHES "^${proibida}[.-]")
        message(FATAL_ERROR "${programa} depende de ${nome}")
      endif()
    endforeach()
  endforeach()
  list(LENGTH resolvidas n)
  message(STATUS "${programa}: ${n} bibliotecas, nenhuma de interface gráfica")
endforeach()
