#!/usr/bin/python3
# Starts the screen reader for one test session, as its own launcher does,
# but without looking for other readers of this user and ending them: test
# sessions side by side each keep their own reader, and a reader the user
# runs is left alone. Its debug log, with what it says, goes to LOG.
#   run-orca.py PREFS_DIR LOG
import sys

from orca import debug

prefs, log = sys.argv[1], sys.argv[2]
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(log, "w")

from orca import orca  # noqa: E402 (after the log is set, as the launcher does)

manager = orca.getSettingsManager()
manager.activate(prefs, {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
