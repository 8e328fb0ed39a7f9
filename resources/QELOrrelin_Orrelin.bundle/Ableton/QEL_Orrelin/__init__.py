# QEL Orrelin control surface for Ableton Live. Select "QEL_Orrelin" under
# Preferences > Link, Tempo & MIDI > Control Surface; input and output stay on "None".
from .bridge import OrrelinBridge


def create_instance(c_instance):
    return OrrelinBridge(c_instance)
