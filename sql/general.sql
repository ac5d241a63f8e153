/*
  General database: the users of the program and the companies.
  The database accounts of the server are the users; USUARIO only adds
  their name, the administrator flag and the date of the last connection.
  Created with DEFAULT CHARACTER SET ISO8859_1, SQL dialect 3.
*/

CREATE TABLE USUARIO (
  USUA_COD     VARCHAR(10) NOT NULL,
  USUA_NOMBRE  VARCHAR(60),
  USUA_ADMIN   CHAR(1) DEFAULT 'N',
  FECCON       DATE,
  /* 'N': deactivated by the owner; the user no longer signs in. Rows are never deleted: the
     audit and the documents name their users. */
  USUA_ACTIVO  CHAR(1) DEFAULT 'S' NOT NULL,
  CONSTRAINT PK_USUARIO PRIMARY KEY (USUA_COD),
  CONSTRAINT CK_USUARIO_ADMIN CHECK (USUA_ADMIN IS NULL OR USUA_ADMIN IN ('S', 'N'))
);

CREATE TABLE COMPANIA (
  COMP_COD         CHAR(3) NOT NULL,
  COM_NOMBRE       VARCHAR(80),
  COMP_NIT         VARCHAR(20),
  COMP_LOGO        BLOB SUB_TYPE 0,
  COMP_DIR         VARCHAR(140),
  COMP_TELS        VARCHAR(140),
  COMP_ENCABEZADO  VARCHAR(140),
  COMP_CORREO      VARCHAR(100),
  CONSTRAINT PK_COMPANIA PRIMARY KEY (COMP_COD)
);

/* The backups the administration tool made: when, of which database
   ('general' or a company's code), into which file. */
CREATE TABLE RESPALDOS (
  RESP_FECHA    TIMESTAMP NOT NULL,
  RESP_BASE     VARCHAR(20) NOT NULL,
  RESP_ARCHIVO  VARCHAR(500) NOT NULL,
  RESP_BYTES    BIGINT,
  CONSTRAINT PK_RESPALDOS PRIMARY KEY (RESP_FECHA, RESP_BASE)
);

/* Every account signs in here: it reads the users, the companies, the
   schema's version and the last backup, and stamps its own last connection
   date. */
GRANT SELECT ON USUARIO TO PUBLIC;
GRANT UPDATE (FECCON) ON USUARIO TO PUBLIC;
GRANT SELECT ON COMPANIA TO PUBLIC;
GRANT SELECT ON VERSION_ESQUEMA TO PUBLIC;
GRANT SELECT ON RESPALDOS TO PUBLIC;
