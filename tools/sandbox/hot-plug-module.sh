# Channel C's module of ./run's board (sourced, bash): role 4, waiting
# unplugged for a hot plug, as module-sim's device, family, pressure and
# further options. ./run starts it from here, and bench/board.sh starts the
# same module for its measure of ./run's board.
hot_plug_module_role=4
hot_plug_module=(/dev/ttyUSB2 addressed 2 --serial 600457 --unplugged)
