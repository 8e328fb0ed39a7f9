_application = None


def get_application():
    return _application

