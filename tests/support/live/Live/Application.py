_application = None


def get_application():
    return _application


def set_application(application):
    global _application
    _application = application
