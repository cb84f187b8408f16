/*
  main.mdb: the list of account sets and the administration password.
*/

-- account sets, listed by jlrq
CREATE TABLE ztlb (
  ztm   VARCHAR(100) NOT NULL,
  ztdir VARCHAR(100) NOT NULL,
  bz    VARCHAR(255),
  jlrq  TIMESTAMP,
  -- on a Firebird server: host, port, database path or alias, user, password (empty host: local)
  fwq   VARCHAR(100),
  dk    INTEGER,
  sjk   VARCHAR(255),
  yhm   VARCHAR(63),
  yhmm  VARCHAR(63),
  CONSTRAINT PK_ZTLB PRIMARY KEY (ztm),
  CONSTRAINT UNQ_ZTLB_ZTDIR UNIQUE (ztdir)
);

-- administration password (plain text, exactly one row)
CREATE TABLE ztglmm (
  mm VARCHAR(50)
);

INSERT INTO ztglmm (mm) VALUES ('639');
