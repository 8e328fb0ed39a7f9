# A small stand-in for Live's "Live" module: only what the QEL Orrelin surface uses.
from . import Application  # noqa: F401
